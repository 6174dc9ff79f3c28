#pragma once

#include "platform/cf/ResourceMap.h"

namespace platform::cf {

/// A bundle: a folder laid out as X.app/Contents/{MacOS,Resources,Info.plist}.
class Bundle {
public:
    /// The bundle's classic resources; empty for every bundle on Linux.
    [[nodiscard]] ResourceMap& resourceMap() { return m_resourceMap; }

private:
    ResourceMap m_resourceMap;
};

using BundleRef = Bundle*;

} // namespace platform::cf
