/*
 * Collects the peer pairs that QOR_PEER_PAIR registers during static initialisation, runs the
 * benchmarks through a console reporter that also keeps one CPU time per benchmark name, and
 * prints one line per pair at the end with project time over peer time beside its goal. main puts
 * the peer-run defaults in front of the command line, so repeated runs report a median aggregate.
 * A run that was not repeated falls back to its own iteration result. A pair with a missing or
 * failed side prints that side's error message, or nothing if there is none.
 */
#include "PeerRatios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace QorBench {
namespace {

struct PeerPair {
    std::string project;
    std::string peer;
    double goal = 0;
    std::string note;
};

// A function-local static, so addPeerPair, called from static initialisers in other files, always
// finds the vector built, whatever order those files initialise in.
std::vector<PeerPair>& pairs()
{
    static std::vector<PeerPair> s_pairs;
    return s_pairs;
}

/// The console's report, keeping the medians (CPU time per iteration, in ns) by benchmark name.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failures are keyed by function name plus arguments; printRatios looks them up when a
            // side has no median.
            if (run.error_occurred) {
                m_failed[run.run_name.function_name + run.run_name.args] = run.error_message;
                continue;
            }
            // With repetitions only the "median" aggregate is kept. A plain iteration result
            // counts only when the run was not repeated, so the individual repetitions, the mean
            // and the stddev never overwrite the median.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.str()] = nanoseconds(run);
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                m_medians[run.run_name.str()] = nanoseconds(run);
        }
    }

    void printRatios() const
    {
        std::printf("\n%-44s %-40s %8s %6s  %s\n", "project", "peer", "ratio", "goal", "");
        for (const PeerPair& p : pairs()) {
            const auto ours = m_medians.find(p.project);
            const auto theirs = m_medians.find(p.peer);
            // A missing side or a peer time of zero gives no ratio. The failure looked up is the
            // project's if the project is missing, else the peer's.
            if (ours == m_medians.end() || theirs == m_medians.end() || theirs->second <= 0) {
                const auto failed = m_failed.find(ours == m_medians.end() ? p.project : p.peer);
                if (failed != m_failed.end())
                    std::printf("%-44s %-40s   failed: %s\n", p.project.c_str(), p.peer.c_str(), failed->second.c_str());
                continue;
            }
            // For example, 2100 ns for the project over 2000 ns for the peer gives 1.05, which
            // counts as met against a goal of 1.05.
            const double ratio = ours->second / theirs->second;
            // The temporary string from " - " + note lives until the end of the full expression,
            // so its c_str() stays valid for the whole printf call.
            std::printf("%-44s %-40s %8.2f %6.2f  %s%s\n", p.project.c_str(), p.peer.c_str(), ratio, p.goal,
                        ratio <= p.goal ? "met" : "NOT met", p.note.empty() ? "" : (" - " + p.note).c_str());
        }
    }

private:
    static double nanoseconds(const Run& run)
    {
        // The adjusted CPU time is per iteration in the run's own unit. It is converted to ns so
        // that pairs timed in different units compare; for example, 2.5 in kMicrosecond gives 2500
        // ns. The default case covers nanoseconds.
        const double perIteration = run.GetAdjustedCPUTime();
        switch (run.time_unit) {
        case benchmark::kSecond:
            return perIteration * 1e9;
        case benchmark::kMillisecond:
            return perIteration * 1e6;
        case benchmark::kMicrosecond:
            return perIteration * 1e3;
        default:
            return perIteration;
        }
    }

    std::map<std::string, double> m_medians;
    std::map<std::string, std::string> m_failed;
};

} // namespace

bool addPeerPair(std::string project, std::string peer, double goal, std::string note)
{
    pairs().push_back({std::move(project), std::move(peer), goal, std::move(note)});
    return true;
}

} // namespace QorBench

int main(int argc, char** argv)
{
    // The defaults come first and the user's arguments after them. Initialize may lower count as
    // it consumes flags, and only what is left over is reported as unrecognised.
    std::vector<char*> args = QorBench::withPeerRunDefaults(argc, argv);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    QorBench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
