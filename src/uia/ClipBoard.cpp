/*
 * Moves a clipboard format to and from the general pasteboard through ExchangeData. Writing
 * happens by constructing one from the format; reading builds one on the general pasteboard and
 * asks it for the format.
 */
#include "uia/ClipBoard.h"

#include "uia/ExchangeData.h"

namespace Qor::UIA {

void ClipBoard::setFormat(const ClipBoardFormat& format)
{
    // Constructing it is the whole write; the object is not used afterwards.
    const ExchangeData written(format, true);
}

bool ClipBoard::getFormat(ClipBoardFormat& format)
{
    const ExchangeData data(ExchangeData::IOContext{platform::appkit::Pasteboard::general()});
    return data.getFormat(format);
}

} // namespace Qor::UIA
