#pragma once

#include "platform/coregraphics/Context.h"

namespace platform::appkit {

/// NSGraphicsContext's current context: the Core Graphics context that drawing goes to now
/// (the display pass's inside drawRect:, an image's between lockFocus and unlockFocus).
class GraphicsContext {
public:
    /// The current context of the calling thread, or null.
    static cg::CGContextRef current();

    /// Makes a context current for its lifetime, restoring the previous one after.
    class Scope {
    public:
        explicit Scope(cg::CGContextRef context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        cg::CGContextRef m_pPrevious = nullptr;
    };
};

} // namespace platform::appkit
