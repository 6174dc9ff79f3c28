// Feeds arbitrary bytes to the MO catalog reader: it must never read outside them, hang or throw.
#include "gp/GetTextLoader.h"
#include "gp/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so any read past it is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    Qor::GP::MemoryStream stream;
    stream.init(Qor::GP::IStorage::eModeRead, bytes.data(), bytes.size());
    Qor::GP::GetTextLoader loader;
    loader.loadDomain(stream);
    for (const auto& [key, value] : loader.entries())
        (void)loader.getLoadedText(key.c_str());
    return 0;
}
