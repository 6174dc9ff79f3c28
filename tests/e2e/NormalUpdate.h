#pragma once

// The normal update as a person makes it, shared by the tests and the display-less run command.
#include "UpdaterSession.h"

#include <string>

namespace e2e {

class NormalUpdate {
public:
    /// Starts the program and takes it from its first page, through UPDATE, to the success
    /// page, with a screenshot of each page. False with what went wrong in `failure`.
    static bool toTheSuccessPage(UpdaterSession& session, std::string& failure);
};

} // namespace e2e
