#include "pxl/Canvas.h"

namespace Qor::PXL {

Canvas::~Canvas() = default;

} // namespace Qor::PXL
