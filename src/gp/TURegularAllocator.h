/*
 * Supplies RegularAllocatorBase's packets from new[] and returns them with delete[].
 */
#pragma once

#include "gp/RegularAllocatorBase.h"

namespace Qor::GP::DETAIL {

/// Packets from the free store.
class TURegularAllocatorWT : public RegularAllocatorBase {
public:
    using RegularAllocatorBase::RegularAllocatorBase;
    // Packets are released here, while this class's deallocatePacket is still the override that
    // virtual calls reach; during the base destructor it no longer is.
    ~TURegularAllocatorWT() override { releaseAllPackets(); }

protected:
    std::byte* allocatePacket(std::size_t size) override { return new std::byte[size]; }
    void deallocatePacket(std::byte* packet) noexcept override { delete[] packet; }
};

class TURegularAllocator : public TURegularAllocatorWT {
public:
    using TURegularAllocatorWT::TURegularAllocatorWT;
};

} // namespace Qor::GP::DETAIL
