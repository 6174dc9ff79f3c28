/*
 * Keeps a per-thread current drawing context. Each Scope saves the old context, installs its own
 * and puts the old one back when destroyed, so nested Scopes unwind in reverse order.
 */
#include "platform/appkit/GraphicsContext.h"

namespace platform::appkit {
namespace {

cg::CGContextRef& currentSlot()
{
    thread_local cg::CGContextRef t_current = nullptr;
    return t_current;
}

} // namespace

cg::CGContextRef GraphicsContext::current()
{
    return currentSlot();
}

GraphicsContext::Scope::Scope(cg::CGContextRef context) : m_pPrevious(currentSlot())
{
    currentSlot() = context;
}

GraphicsContext::Scope::~Scope()
{
    currentSlot() = m_pPrevious;
}

} // namespace platform::appkit
