/*
 * Implements the main window's forwarding of closing and drag-and-drop events to the application,
 * and the creation and listing of a standalone top-level window.
 */
#include "uia/Window.h"

#include "uia/ApplicationLink.h"
#include "uia/CocoaWindowImpl.h"
#include "uia/EventIds.h"

namespace Qor::UIA {

bool MainWindow::onEvent(std::uint32_t id, EventData* data)
{
    DETAIL::ApplicationLink* app = DETAIL::ApplicationLink::current();
    if (id == kEventWindowDestroyed) {
        // While a quit is already requested, destroying the window posts no second quit.
        if (!app || app->isQuitRequested())
            return false;
        app->postQuit();
        return true;
    }
    if (id == kEventWindowMayClose) {
        // Without an application the query keeps its default answer, which is still copied back to
        // the caller.
        QueryEventData mayQuit;
        if (app)
            app->sendWndEvent(kEventAppMayQuit, &mayQuit, this);
        if (data)
            static_cast<QueryEventData*>(data)->answer = mayQuit.answer;
        return true;
    }
    if (id >= kEventDragDropFirst && id <= kEventDragDropLast)
        return app && app->sendWndEvent(id, data, this);
    return false;
}

StandaloneWindow::~StandaloneWindow()
{
    if (DETAIL::ApplicationLink* app = DETAIL::ApplicationLink::current())
        app->removeWindow(this);
}

bool StandaloneWindow::create(const CreateData& data)
{
    auto impl = std::make_unique<COCOA::StandaloneWindowImpl>(*this);
    // The reference is taken before ownership moves, so the platform part can still be reached
    // after setImpl.
    COCOA::StandaloneWindowImpl& part = *impl;
    setImpl(std::move(impl));
    if (!part.createWindowAndAttach(data, COCOA::WindowImplBase::eWindowWithView)) {
        // Without an OS window the platform part has nothing to do.
        setImpl(nullptr);
        return false;
    }
    if (DETAIL::ApplicationLink* app = DETAIL::ApplicationLink::current()) {
        app->addWindow(this);
        app->setMainWindow(this);
    }
    return true;
}

} // namespace Qor::UIA
