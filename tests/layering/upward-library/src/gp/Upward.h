#pragma once

// The platform core reaching up into the widget library: the check must refuse it.
#include "gp/symbol.h"
#include "pxl/Widget.h"
