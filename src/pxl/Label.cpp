/*
 * Styles a label by installing its panel-and-text painter, setting its text, then applying the
 * default style for the class name; its widget class is the interned name "Label".
 */
#include "pxl/Label.h"

namespace Qor::PXL {

Label* Label::style(const std::string& text, const char* className)
{
    installPanelAndTextPainter();
    setInvalid(0);
    setText(text);
    styleDefault(className);
    return this;
}

const qor::symbol& Label::getClass() const
{
    static const qor::symbol s_class(std::string("Label"));
    return s_class;
}

} // namespace Qor::PXL
