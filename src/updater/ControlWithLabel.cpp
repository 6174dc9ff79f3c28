/*
 * Specialises createControlWithLabel for a Label value. It builds a right-aligned bar as wide as
 * allowed, then adds the value label as child "Value", with empty text and valueClass, and the
 * text label as child "Label". valueOut receives the value label so the caller can set its text
 * later.
 */
#include "updater/ControlWithLabel.h"

namespace Qor::GUI {

template <>
std::shared_ptr<PXL::Bar> createControlWithLabel<PXL::Label>(std::shared_ptr<PXL::Label>& valueOut,
                                                             const char* valueClass, const char* labelClass,
                                                             const std::string& labelText)
{
    auto row = std::make_shared<PXL::Bar>();
    row->styleBreadthMax();
    row->style(PXL::eAlignRight, nullptr);

    valueOut = std::make_shared<PXL::Label>();
    row->insertChildWidget(valueOut, "Value");
    valueOut->style(std::string(), valueClass);

    auto label = std::make_shared<PXL::Label>();
    row->insertChildWidget(label, "Label");
    label->style(labelText, labelClass);
    return row;
}

} // namespace Qor::GUI
