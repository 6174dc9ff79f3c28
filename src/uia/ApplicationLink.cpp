/*
 * Keeps the installed ApplicationLink in one function-local pointer: install swaps it and returns
 * the old one, and current reads it. A link being destroyed clears the slot only while it is still
 * the installed one.
 */
#include "uia/ApplicationLink.h"

#include <utility>

namespace Qor::UIA::DETAIL {
namespace {

ApplicationLink*& installed()
{
    static ApplicationLink* s_link = nullptr;
    return s_link;
}

} // namespace

ApplicationLink::~ApplicationLink()
{
    // A link that was replaced by another before its destruction leaves the newer one installed.
    if (installed() == this)
        installed() = nullptr;
}

ApplicationLink* ApplicationLink::current()
{
    return installed();
}

ApplicationLink* ApplicationLink::install(ApplicationLink* link)
{
    return std::exchange(installed(), link);
}

} // namespace Qor::UIA::DETAIL
