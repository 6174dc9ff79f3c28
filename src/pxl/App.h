#pragma once

#include "uia/Application.h"

namespace Qor::PXL {

/// The widget library's application: the UI layer's, with nothing added.
class App : public UIA::Application {};

} // namespace Qor::PXL
