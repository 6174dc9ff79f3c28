#pragma once

// The core services reaching up into the window system: the check must refuse it.
#include "platform/Clock.h"
#include "platform/appkit/Window.h"
