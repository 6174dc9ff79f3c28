#pragma once

// A benchmark beside its peer: the pair is registered once, both run interleaved and repeated,
// and the ratio of their medians (project / peer) is printed at the end of the run.

#include <string>
#include <vector>

namespace QorBench {

/// The command line of a run beside a peer: 9 repetitions, interleaved at random, aggregates
/// only; what the command line says comes later and wins.
inline std::vector<char*> withPeerRunDefaults(int argc, char** argv)
{
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args{argv[0], repetitions, interleave, aggregates};
    args.insert(args.end(), argv + 1, argv + argc);
    return args;
}

/// Registers a pair by benchmark names (as Google Benchmark prints them, without the
/// aggregate suffix). `goal` is the ratio the project should stay at or below; `note` is
/// printed beside the ratio.
bool addPeerPair(std::string project, std::string peer, double goal, std::string note = {});

} // namespace QorBench

#define QOR_PEER_PAIR_CAT2(a, b) a##b
#define QOR_PEER_PAIR_CAT(a, b) QOR_PEER_PAIR_CAT2(a, b)
/// At namespace scope: QOR_PEER_PAIR("BM_Ours", "BM_Theirs", 1.5, "what the ratio means");
#define QOR_PEER_PAIR(...) \
    [[maybe_unused]] static const bool QOR_PEER_PAIR_CAT(s_peerPair, __LINE__) = ::QorBench::addPeerPair(__VA_ARGS__)
