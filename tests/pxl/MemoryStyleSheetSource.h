#pragma once

#include "pxl/StyleSheetSource.h"

#include "gp/MemoryStream.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

/// A stream that owns the bytes it reads.
class OwnedMemoryStream : public Qor::GP::MemoryStream {
public:
    explicit OwnedMemoryStream(std::string bytes) : m_bytes(std::move(bytes))
    {
        init(Qor::GP::IStorage::eModeRead, m_bytes.data(), m_bytes.size());
    }

private:
    std::string m_bytes;
};

/// Sheets by name from memory, each its own file, with aliases (other names of a sheet, as
/// links are); it records what was asked for and every message.
class MemoryStyleSheetSource : public Qor::PXL::StyleSheetSource {
public:
    tSheet openStyleSheet(const std::string& name) override
    {
        requests.push_back(name);
        const auto alias = aliases.find(name);
        const auto found = sheets.find(alias == aliases.end() ? name : alias->second);
        if (found == sheets.end())
            return {};
        const auto number = static_cast<std::uint64_t>(std::distance(sheets.begin(), found));
        return {std::make_shared<OwnedMemoryStream>(found->second), Qor::PXL::FileIdentity{1, number + 1}};
    }
    void logMessage(const std::string& text) override { messages.push_back(text); }

    std::map<std::string, std::string> sheets;
    /// Another name, and the sheet it stands for.
    std::map<std::string, std::string> aliases;
    std::vector<std::string> requests;
    std::vector<std::string> messages;
};

} // namespace testing_support
