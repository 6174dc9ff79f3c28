/*
 * Gives the abstract finder's virtual destructor its single out-of-line definition.
 */
#include "uia/resources/FallbackFontFinder.h"

namespace Qor::UIA::DETAIL {

FallbackFontFinder::~FallbackFontFinder() = default;

} // namespace Qor::UIA::DETAIL
