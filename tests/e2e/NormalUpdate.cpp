/*
 * Drives a fresh session through the ordinary update to its success page, screenshotting each page
 * it reaches, and stops at the first page or screenshot that fails, leaving the reason in failure.
 */
#include "NormalUpdate.h"

namespace e2e {

namespace {

// Waits up to bound for look, then screenshots it as step; on a timeout, failure names the page
// seen and standard error.
bool reach(UpdaterSession& session, PageLook look, std::chrono::milliseconds bound, const std::string& step,
           std::string& failure)
{
    PageLook seen = PageLook::Unknown;
    if (!session.waitForLook(look, bound, &seen)) {
        failure = "waited for " + toString(look) + ", saw " + toString(seen) + "\n" + session.standardError();
        return false;
    }
    if (!session.screenshot(step)) {
        failure = "no screenshot of " + step;
        return false;
    }
    return true;
}

} // namespace

bool NormalUpdate::toTheSuccessPage(UpdaterSession& session, std::string& failure)
{
    if (!session.start() || !session.waitForWindow(kStart)) {
        failure = "no window\n" + session.standardError();
        return false;
    }
    if (!reach(session, PageLook::UpdateAvailable, kStart, "update-available", failure))
        return false;
    session.click(Probe::rightButtonX, Probe::slotY); // UPDATE
    // The && stops at the first missed page, so failure holds that step's message only.
    return reach(session, PageLook::Updating, kSwitch, "updating", failure) &&
           reach(session, PageLook::Success, kUpdate, "updated", failure);
}

} // namespace e2e
