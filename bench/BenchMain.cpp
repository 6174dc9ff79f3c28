// The benchmark program's entry: the console report, then one line per pair of project and
// peer runs with the ratio of their median CPU times.
#include "PeerRatio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace QorBench {

std::map<std::string, double>& peerGoals()
{
    static std::map<std::string, double> s_goals;
    return s_goals;
}

namespace {

constexpr const char* s_projectRole = "qor";

struct Key {
    std::string caseName; // the function name without its last segment
    std::string role;     // the last segment: "qor" or the peer's name
    std::string args;
};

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class PeerReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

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
            s.unit = benchmark::GetTimeUnitString(run.time_unit);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [which, roles] : m_samples) {
            const auto project = roles.find(s_projectRole);
            if (project == roles.end() || roles.size() < 2)
                continue;
            if (!header) {
                std::printf("\nProject / peer, median CPU time of the repetitions:\n");
                header = true;
            }
            const double mine = project->second.value();
            for (const auto& [role, sample] : roles) {
                if (role == s_projectRole)
                    continue;
                const double ratio = mine / sample.value();
                std::string line = which.first + (which.second.empty() ? "" : "/" + which.second);
                std::printf("  %-44s qor %10.4g %-2s  %-14s %10.4g %-2s  ratio %6.3fx", line.c_str(), mine,
                            project->second.unit, role.c_str(), sample.value(), sample.unit, ratio);
                const auto goal = peerGoals().find(which.first);
                if (goal != peerGoals().end())
                    std::printf("  goal <= %.2fx %s", goal->second, ratio <= goal->second ? "met" : "NOT MET");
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
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(),
                     [](const char* a) { return std::strstr(a, "benchmark_enable_random_interleaving"); }))
        args.insert(args.begin() + 1, interleave);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;
    QorBench::PeerReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                          : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
