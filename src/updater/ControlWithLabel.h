#pragma once

#include "pxl/Bar.h"
#include "pxl/Label.h"

#include <memory>
#include <string>

namespace Qor::GUI {

/// A row of two labels, left to right: the value (stored in `valueOut`, id "Value") and its
/// caption (id "Label"). The row's breadth follows its taller label.
template <class T>
std::shared_ptr<PXL::Bar> createControlWithLabel(std::shared_ptr<T>& valueOut, const char* valueClass,
                                                 const char* labelClass, const std::string& labelText);

template <>
std::shared_ptr<PXL::Bar> createControlWithLabel<PXL::Label>(std::shared_ptr<PXL::Label>& valueOut,
                                                             const char* valueClass, const char* labelClass,
                                                             const std::string& labelText);

} // namespace Qor::GUI
