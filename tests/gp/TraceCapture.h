#pragma once

#include "gp/DebugTrace.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace Qor::GP::Testing {

/// Sends the trace to a temporary file, in the given mode with the given groups listed, for
/// one scope.
class TraceCapture {
public:
    explicit TraceCapture(std::int32_t mode = 1, std::set<std::string> groups = {})
    {
        DebugTrace::s_fErr = std::tmpfile();
        DebugTrace::s_theMode = mode;
        DebugTrace::s_setDebugTraceGroups = std::move(groups);
    }
    ~TraceCapture()
    {
        Qor::GP::fcloseall();
        DebugTrace::s_theMode = 0;
        DebugTrace::clearGroupFilter();
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    /// Everything written so far.
    std::string text() const
    {
        std::rewind(DebugTrace::s_fErr);
        std::string out;
        char buffer[256];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, DebugTrace::s_fErr)) > 0)
            out.append(buffer, n);
        return out;
    }
};

} // namespace Qor::GP::Testing
