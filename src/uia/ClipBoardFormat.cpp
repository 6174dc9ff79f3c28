/*
 * Gives raw-data formats their write: one buffer sized by getRawDataSize, filled by writeRawData
 * and appended as a single item.
 */
#include "uia/ClipBoardFormat.h"

namespace Qor::UIA {

bool RawDataClipBoardFormat::writeToContext(IOContext& context) const
{
    if (!context.items)
        return false;
    // Sized first, so writeRawData fills exactly getRawDataSize bytes.
    Bytes data(getRawDataSize());
    writeRawData(data.data());
    context.items->push_back(std::move(data));
    return true;
}

} // namespace Qor::UIA
