/*
 * Keeps the standard cursors in a fixed array of 17 slots and appends them as one block to a
 * shared cursor list. init packs the block's start and its registration number into one 64-bit
 * handle, so deInit can cut the list back to that start while the block is still the newest
 * registration. Only the blank cursor is made here and needs a release. All state is static.
 */
#include "uia/CursorManager.h"

#include "platform/appkit/Cursor.h"
#include "platform/objc/NSObject.h"
#include "uia/CGImageProvider.h"
#include "uia/resources/Picture.h"

namespace Qor::UIA {

namespace appkit = platform::appkit;
using platform::objc::id;

std::array<void*, CursorManager::kStdCursorCount> CursorManager::s_hStdCursors{};
std::vector<std::unique_ptr<CursorManager::tCursor>> CursorManager::s_collCursors;
std::int32_t CursorManager::s_nCurrentRegistrationPos = -1;
std::int32_t CursorManager::s_nRegistrationCount = 0;
std::int64_t CursorManager::s_hStdRegistration = -1;
bool CursorManager::s_bInit = false;

namespace {

// A fully transparent 16 by 16 cursor with its hot spot at the top-left; null when the picture
// cannot take that size. The image reference made here is dropped once the cursor has been made
// from it.
id makeBlankCursor()
{
    Picture picture;
    if (!picture.setSize(16, 16))
        return nullptr;
    picture.setAlphaChannel(true);
    picture.clear(0);
    id image = createNSImageFromPicture(picture, false);
    id cursor = appkit::Cursor::create(image, {0, 0});
    platform::objc::release(image);
    return cursor;
}

} // namespace

void CursorManager::init()
{
    if (s_bInit)
        return;
    s_bInit = true;
    std::int32_t index = -1;
    // A block is opened only when none is open; the handle has the start in its high 32 bits and
    // the registration number in its low ones, e.g. 5 listed cursors and 2 earlier registrations
    // give (5 << 32) | 2.
    if (s_nCurrentRegistrationPos < 0) {
        s_nCurrentRegistrationPos = std::int32_t(s_collCursors.size());
        index = s_nRegistrationCount++;
        s_hStdRegistration = (std::int64_t(s_nCurrentRegistrationPos) << 32) | std::uint32_t(index);
    } else {
        s_hStdRegistration = -1;
    }
    registerDefaultCursors();
    // The block is closed only if this call opened it and no later registration followed.
    if (index >= 0 && index == s_nRegistrationCount - 1)
        s_nCurrentRegistrationPos = -1;
}

void CursorManager::deInit()
{
    if (!s_bInit)
        return;
    destroyDefaultCursors();
    if (s_hStdRegistration >= 0 && s_nCurrentRegistrationPos < 0) {
        const auto start = std::size_t(s_hStdRegistration >> 32);
        const auto index = std::int32_t(s_hStdRegistration & 0xFFFFFFFF);
        // Truncates only when this block is still the last registration, so cursors registered
        // after it keep their places.
        if (index == s_nRegistrationCount - 1 && start <= s_collCursors.size()) {
            s_collCursors.resize(start);
            --s_nRegistrationCount;
        }
    }
    s_hStdRegistration = -1;
    s_hStdCursors = {};
    s_bInit = false;
}

void CursorManager::registerDefaultCursors()
{
    const id crosshair = appkit::Cursor::crosshairCursor();
    const id arrow = appkit::Cursor::arrowCursor();
    // Several slots share the crosshair or arrow object; the list gets one entry per slot, in slot
    // order.
    s_hStdCursors = {arrow,
                     crosshair,
                     appkit::Cursor::openHandCursor(),
                     appkit::Cursor::IBeamCursor(),
                     appkit::Cursor::operationNotAllowedCursor(),
                     crosshair,
                     crosshair,
                     appkit::Cursor::resizeUpDownCursor(),
                     crosshair,
                     appkit::Cursor::resizeLeftRightCursor(),
                     appkit::Cursor::resizeUpCursor(),
                     arrow,
                     makeBlankCursor(),
                     appkit::Cursor::pointingHandCursor(),
                     appkit::Cursor::closedHandCursor(),
                     appkit::Cursor::dragCopyCursor(),
                     appkit::Cursor::dragLinkCursor()};
    for (void* handle : s_hStdCursors)
        s_collCursors.push_back(std::make_unique<tCursor>(tCursor{handle}));
}

void CursorManager::destroyDefaultCursors()
{
    void*& blank = s_hStdCursors[kBlankCursor];
    if (blank) {
        // List entries that point at the blank cursor are cleared before the release, so none
        // keeps a released object.
        for (auto& cursor : s_collCursors)
            if (cursor->handle == blank)
                cursor->handle = nullptr;
        platform::objc::release(static_cast<id>(blank));
        blank = nullptr;
    }
}

void CursorManager::setSystemCursor(void* cursor)
{
    appkit::Cursor::set(cursor ? static_cast<id>(cursor) : appkit::Cursor::arrowCursor());
}

void CursorManager::resetSystemCursor()
{
    appkit::Cursor::set(appkit::Cursor::arrowCursor());
}

void* CursorManager::getStdCursor(int index)
{
    return index >= 0 && index < kStdCursorCount ? s_hStdCursors[std::size_t(index)] : nullptr;
}

} // namespace Qor::UIA
