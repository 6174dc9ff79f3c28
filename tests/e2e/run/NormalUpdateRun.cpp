// The normal update, driven as the end-to-end tests drive it, for a newcomer on a machine with
// no display: a private X server, the simulated keyboard, a screenshot of each page.
#include "NormalUpdate.h"

#include <cstdio>

int main()
{
    using namespace e2e;
    try {
        UpdaterSession session("run-normal-update", {});
        std::printf("The updater runs under a private X server over the simulated keyboard.\n");
        std::fflush(stdout);
        std::string failure;
        const bool updated = NormalUpdate::toTheSuccessPage(session, failure);
        if (updated) {
            session.click(Probe::rightButtonX, Probe::slotY); // FINISH
            const auto status = session.waitForExit(kExit);
            if (status != 0)
                failure = "the program did not end with status 0 after FINISH\n" + session.standardError();
        }
        std::printf("Screenshots of its pages:\n");
        for (const auto& file : session.screenshots())
            std::printf("  %s\n", file.c_str());
        for (const auto& [key, value] : session.simSummary())
            std::printf("keyboard %s: %s\n", key.c_str(), value.c_str());
        if (!failure.empty()) {
            std::fprintf(stderr, "The normal update did not go through: %s\n", failure.c_str());
            return 1;
        }
        std::printf("The normal update went through.\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The run could not start: %s\n", e.what());
        return 1;
    }
}
