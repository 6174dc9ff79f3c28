/*
 * Gives the abstract sheet source one out-of-line virtual destructor.
 */
#include "pxl/StyleSheetSource.h"

namespace Qor::PXL {

StyleSheetSource::~StyleSheetSource() = default;

} // namespace Qor::PXL
