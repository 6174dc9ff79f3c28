/*
 * Each setter stores one field and then calls the virtual `propertiesChanged` hook, which does
 * nothing here. `read` decodes the whole record into a temporary and copies it over this object
 * only when the storage is still healthy afterwards. `write` adds up the bytes each call reports
 * and compares the total with the 33-byte record size: 4 for the version, 1 for the flag and 4 for
 * each of the seven other fields.
 */
#include "uia/resources/PictureProperties.h"

#include "gp/Stream.h"

namespace Qor::UIA {

PictureProperties::~PictureProperties() = default;

void PictureProperties::setAlphaChannel(bool on)
{
    m_alphaChannel = on;
    propertiesChanged();
}

void PictureProperties::setHorizontalAnimation(bool on)
{
    // Turning horizontal off always selects eVertical, whatever orientation was set before.
    m_orientation = on ? eHorizontal : eVertical;
    propertiesChanged();
}

void PictureProperties::setAnimationOrientation(eOrientation orientation)
{
    m_orientation = orientation;
    propertiesChanged();
}

void PictureProperties::setNumAnimations(unsigned n)
{
    m_numAnimations = n;
    propertiesChanged();
}

void PictureProperties::setVertResizable(bool on)
{
    // Clearing keeps only the other bit; for example flags 3 with vertical turned off become 3 & 2
    // = 2.
    m_resizable = on ? (m_resizable | eVertResizable) : (m_resizable & eHorzResizable);
    propertiesChanged();
}

void PictureProperties::setHorzResizable(bool on)
{
    m_resizable = on ? (m_resizable | eHorzResizable) : (m_resizable & eVertResizable);
    propertiesChanged();
}

void PictureProperties::setFixedTop(int v)
{
    m_fixedTop = v;
    propertiesChanged();
}

void PictureProperties::setFixedBottom(int v)
{
    m_fixedBottom = v;
    propertiesChanged();
}

void PictureProperties::setFixedLeft(int v)
{
    m_fixedLeft = v;
    propertiesChanged();
}

void PictureProperties::setFixedRight(int v)
{
    m_fixedRight = v;
    propertiesChanged();
}

// This is an empty base hook; subclasses override it to react after any change.
void PictureProperties::propertiesChanged() {}

bool PictureProperties::operator==(const PictureProperties& o) const noexcept
{
    return m_alphaChannel == o.m_alphaChannel && m_orientation == o.m_orientation &&
           m_numAnimations == o.m_numAnimations && m_resizable == o.m_resizable && m_fixedTop == o.m_fixedTop &&
           m_fixedBottom == o.m_fixedBottom && m_fixedLeft == o.m_fixedLeft && m_fixedRight == o.m_fixedRight;
}

// A short record is refused, leaving the properties as they were.
bool PictureProperties::read(GP::Stream& stream)
{
    const GP::IStorage* storage = stream.getStorage();
    // Without storage nothing is read, and the object is left unchanged.
    if (!storage)
        return false;
    (void)stream.readU32(); // the version does not change the layout
    // All eight fields are read before anything is checked, so one state test after the last read
    // covers a record cut short anywhere.
    PictureProperties p;
    p.m_alphaChannel = stream.readBoolean();
    p.m_orientation = static_cast<eOrientation>(stream.readU32());
    p.m_numAnimations = stream.readU32();
    p.m_resizable = stream.readU32();
    p.m_fixedTop = stream.readS32();
    p.m_fixedBottom = stream.readS32();
    p.m_fixedLeft = stream.readS32();
    p.m_fixedRight = stream.readS32();
    // An error or closed state after the reads means some field was missing, so the temporary is
    // thrown away.
    if (storage->getState() == GP::IStorage::eStateError || storage->getState() == GP::IStorage::eStateClosed)
        return false;
    // Assigning through the base type copies only these fields, leaving any subclass members as
    // they are. The defaulted assignment does not call the hook, hence the explicit call after it.
    static_cast<PictureProperties&>(*this) = p;
    propertiesChanged();
    return true;
}

bool PictureProperties::write(GP::Stream& stream)
{
    if (!stream.getStorage())
        return false;
    std::size_t written = stream.writeU32(s_version);
    written += stream.writeBoolean(m_alphaChannel);
    written += stream.writeU32(m_orientation);
    written += stream.writeU32(m_numAnimations);
    written += stream.writeU32(m_resizable);
    written += stream.writeS32(m_fixedTop);
    written += stream.writeS32(m_fixedBottom);
    written += stream.writeS32(m_fixedLeft);
    written += stream.writeS32(m_fixedRight);
    // A short write still returns false after the bytes that did go out.
    return written == s_recordSize;
}

} // namespace Qor::UIA
