#pragma once

#include "pxl/StyleSheetSource.h"

#include "gp/MemoryStream.h"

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

/// Sheets by name from memory; it records what was asked for and every message.
class MemoryStyleSheetSource : public Qor::PXL::StyleSheetSource {
public:
    std::shared_ptr<Qor::GP::Stream> openStyleSheet(const std::string& name) override
    {
        requests.push_back(name);
        const auto found = sheets.find(name);
        if (found == sheets.end())
            return nullptr;
        return std::make_shared<OwnedMemoryStream>(found->second);
    }
    void logMessage(const std::string& text) override { messages.push_back(text); }

    std::map<std::string, std::string> sheets;
    std::vector<std::string> requests;
    std::vector<std::string> messages;
};

} // namespace testing_support
