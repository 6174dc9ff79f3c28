#pragma once

// The USB host reaching across its floor into the keyboard layout: the check must refuse it.
#include "platform/cf/RunLoop.h"
#include "platform/keyboard/KeyLayout.h"
