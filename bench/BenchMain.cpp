// The benchmark program's entry: the console report, then one line per pair of project and
// peer runs with the ratio of their median CPU times.
#include "PeerRatio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace QorBench {

// A function-local static, built on its first call, so that goals registered from other files'
// static initializers find it ready, whatever order those initializers run in. It is keyed by case
// name, the part before the last slash.
std::map<std::string, Goal>& peerGoals()
{
    static std::map<std::string, Goal> s_goals;
    return s_goals;
}

namespace {

constexpr const char* s_projectRole = "qor";

struct Key {
    std::string caseName; // the function name without its last segment
    std::string role;     // the last segment: "qor" or the peer's name
    std::string args;
};

// Splits at the last slash, so "BlendOntoTranslucent/qor" gives case "BlendOntoTranslucent" and
// role "qor". A name with no slash is rejected, and its run never enters a ratio.
bool splitName(const benchmark::BenchmarkReporter::Run& run, Key& key)
{
    const std::string& name = run.run_name.function_name;
    const auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return false;
    key.caseName = name.substr(0, slash);
    key.role = name.substr(slash + 1);
    key.args = run.run_name.args;
    return true;
}

// Takes a copy, since it sorts. An even count averages the middle two, so {1, 3, 5, 7} gives (3 +
// 5) / 2 = 4.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class PeerReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    // Prints the console report first, then files each run under (case, args) and then role.
    // Errored runs are dropped. An aggregate contributes only its median; plain repetitions
    // collect in times.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            Key key;
            if (run.error_occurred || !splitName(run, key))
                continue;
            Sample& s = m_samples[{key.caseName, key.args}][key.role];
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    s.median = run.GetAdjustedCPUTime();
            } else {
                s.times.push_back(run.GetAdjustedCPUTime());
            }
            // Overwritten by every run of the role, so the last run's unit is the one printed.
            s.unit = benchmark::GetTimeUnitString(run.time_unit);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [which, roles] : m_samples) {
            const auto goal = peerGoals().find(which.first);
            // A goal naming a numerator picks both sides; otherwise the project role is the
            // numerator against every other role.
            const bool named = goal != peerGoals().end() && !goal->second.numerator.empty();
            const std::string top = named ? goal->second.numerator : s_projectRole;
            const auto numerator = roles.find(top);
            // Needs the numerator and at least one other role. The header below is therefore
            // printed once, and only if some line follows.
            if (numerator == roles.end() || roles.size() < 2)
                continue;
            if (!header) {
                std::printf("\nRatios of median CPU times of the repetitions (project / peer unless named):\n");
                header = true;
            }
            for (const auto& [role, sample] : roles) {
                if (role == top || (named && role != goal->second.denominator))
                    continue;
                // Numerator median 3.0 and peer median 2.0 give 1.5x, which meets a goal of 2.0.
                const double ratio = numerator->second.value() / sample.value();
                const std::string line = which.first + (which.second.empty() ? "" : "/" + which.second);
                std::printf("  %-40s %-6s %10.4g %-2s  %-14s %10.4g %-2s  ratio %6.3fx", line.c_str(), top.c_str(),
                            numerator->second.value(), numerator->second.unit, role.c_str(), sample.value(),
                            sample.unit, ratio);
                if (goal != peerGoals().end())
                    std::printf("  goal <= %.2fx %s", goal->second.ratio, ratio <= goal->second.ratio ? "met" : "NOT MET");
                std::printf("\n");
            }
        }
        std::fflush(stdout);
    }

private:
    struct Sample {
        std::vector<double> times;
        double median = -1;
        const char* unit = "";
        // A median of -1 means no median aggregate arrived, so the median of the repetitions is
        // used instead.
        [[nodiscard]] double value() const { return median >= 0 ? median : QorBench::median(times); }
    };
    std::map<std::pair<std::string, std::string>, std::map<std::string, Sample>> m_samples;
};

} // namespace
} // namespace QorBench

int main(int argc, char** argv)
{
    // Pairs run interleaved unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    // Kept static and writable because Initialize takes char** and the array must outlive args.
    // The flag is inserted after argv[0], and any user-given form, even =false, stops the
    // insertion.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(),
                     [](const char* a) { return std::strstr(a, "benchmark_enable_random_interleaving"); }))
        args.insert(args.begin() + 1, interleave);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    // Initialize strips the flags it knows and lowers n; anything left over ends the program with
    // 1.
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;
    QorBench::PeerReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                          : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
