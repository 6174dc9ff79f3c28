/*
 * Defines the attribute symbols declared in WizardAttributes.h, each interned from its string
 * name, for the wizard to set on widgets and the style sheet to select on.
 */
#include "updater/WizardAttributes.h"

namespace Qor {

const qor::symbol s_symIcon(std::string("icon"));
const qor::symbol s_symBackground(std::string("background"));
const qor::symbol s_symStep(std::string("step"));
const qor::symbol s_symProduct(std::string("product"));
const qor::symbol s_symTitleLength(std::string("titleLength"));
const qor::symbol s_symState(std::string("state"));
const qor::symbol s_symHasFocus(std::string("hasFocus"));

} // namespace Qor
