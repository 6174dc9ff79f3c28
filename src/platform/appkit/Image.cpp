/*
 * Gives NSImage objects their own pixel store, one pixel per point. initWithSize: sizes the store,
 * and lockFocus pushes a pair of a drawing context over that store and a scope that makes it
 * current. unlockFocus pops the newest pair, and dealloc pops any pairs still open before the
 * state is dropped. pixels and size read the state; an object without it gets an empty store or a
 * zero size.
 */
#include "platform/appkit/Image.h"

#include "platform/appkit/ClassRegistry.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/ObjectState.h"
#include "platform/coregraphics/Context.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/NSObject.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace platform::appkit {
namespace {

// Per-object state kept in the "_imageState" ivar. The store's dimensions are the size rounded to
// whole pixels.
struct tImageState {
    static constexpr const char* kIvar = "_imageState";
    foundation::NSSize size;
    cg::BackingStore store;
    // lockFocus pairs: the context and the scope that makes it current
    std::vector<std::pair<std::unique_ptr<cg::CGContext>, std::unique_ptr<GraphicsContext::Scope>>> focus;
};

// Negative sizes become zero before rounding, so a size of 10.4 by -3 gives a 10 by 0 store. The
// third resize argument is the fill, which leaves every pixel zero.
objc::id imageInitWithSize(objc::id self, objc::SEL, foundation::NSSize size)
{
    tImageState* s = DETAIL::stateOf<tImageState>(self);
    s->size = {std::max(0.0, size.width), std::max(0.0, size.height)};
    s->store.resize(int(std::lround(s->size.width)), int(std::lround(s->size.height)), 0);
    return self;
}

// Only objects whose state was set up have focus pairs to end. An image freed while focused still
// ends its scopes before its pixels go.
void imageDealloc(objc::id self, objc::SEL cmd)
{
    if (DETAIL::hasState<tImageState>(self)) {
        auto& focus = DETAIL::stateOf<tImageState>(self)->focus;
        // Within each pair the scope, declared second, is destroyed before its context, so no
        // ended context is left current.
        while (!focus.empty())
            focus.pop_back(); // scopes end innermost first
        DETAIL::dropState<tImageState>(self);
    }
    objc::sendSuper<void>(self, DETAIL::baseClasses().image, cmd);
}

} // namespace

objc::id Image::create(foundation::NSSize size)
{
    static const objc::SEL s_init = objc::selector("initWithSize:");
    return objc::send<objc::id>(objc::alloc(DETAIL::baseClasses().image), s_init, size);
}

foundation::NSSize Image::size(objc::id image)
{
    tImageState* s = DETAIL::stateOf<tImageState>(image);
    return s ? s->size : foundation::NSSize{};
}

// Without state nothing is pushed, and a later unlockFocus then also does nothing. Each call adds
// a new pair on top, so locks nest.
void Image::lockFocus(objc::id image)
{
    tImageState* s = DETAIL::stateOf<tImageState>(image);
    if (!s)
        return;
    auto context = std::make_unique<cg::CGContext>(s->store, 1.0);
    auto scope = std::make_unique<GraphicsContext::Scope>(context.get());
    s->focus.emplace_back(std::move(context), std::move(scope));
}

// An unlock with no matching lock is ignored rather than popping another image's scope.
void Image::unlockFocus(objc::id image)
{
    tImageState* s = DETAIL::stateOf<tImageState>(image);
    if (s && !s->focus.empty())
        s->focus.pop_back();
}

const cg::BackingStore& Image::pixels(objc::id image)
{
    // A shared empty store, so that a reference can still be returned for an object without state.
    static const cg::BackingStore s_empty;
    tImageState* s = DETAIL::stateOf<tImageState>(image);
    return s ? s->store : s_empty;
}

namespace DETAIL {

// Only initWithSize: and dealloc are real messages; size, lockFocus and pixels read the ivar
// directly through Image.
objc::Class registerImageClass(objc::ClassTable& table)
{
    objc::Class image = table.allocateClassPair(table.getClass("NSObject"), "NSImage");
    addStateIvar<tImageState>(image);
    objc::addMethod(image, "initWithSize:", &imageInitWithSize);
    objc::addMethod(image, "dealloc", &imageDealloc);
    table.registerClassPair(image);
    return image;
}

} // namespace DETAIL
} // namespace platform::appkit
