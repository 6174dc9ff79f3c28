#pragma once

// A benchmark beside its peer: the pair is registered once, both run interleaved and repeated,
// and the ratio of their medians (project / peer) is printed at the end of the run.

#include <string>

namespace QorBench {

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
