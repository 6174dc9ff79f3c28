#include "uia/resources/PictureProperties.h"

namespace Qor::UIA {

PictureProperties::~PictureProperties() = default;

void PictureProperties::setAlphaChannel(bool on)
{
    m_alphaChannel = on;
    propertiesChanged();
}

void PictureProperties::setHorizontalAnimation(bool on)
{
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

void PictureProperties::propertiesChanged() {}

bool PictureProperties::operator==(const PictureProperties& o) const noexcept
{
    return m_alphaChannel == o.m_alphaChannel && m_orientation == o.m_orientation &&
           m_numAnimations == o.m_numAnimations && m_resizable == o.m_resizable && m_fixedTop == o.m_fixedTop &&
           m_fixedBottom == o.m_fixedBottom && m_fixedLeft == o.m_fixedLeft && m_fixedRight == o.m_fixedRight;
}

bool PictureProperties::read(GP::Stream&)
{
    return false;
}

bool PictureProperties::write(GP::Stream&)
{
    return false;
}

} // namespace Qor::UIA
