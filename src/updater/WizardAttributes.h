#pragma once

#include "gp/symbol.h"

namespace Qor {

// The attributes the wizard sets for the style sheet to select on. Interned by the wizard's
// attribute unit before main, in this order.
extern const qor::symbol s_symIcon;         ///< "icon": the information icon
extern const qor::symbol s_symBackground;   ///< "background": the information panel
extern const qor::symbol s_symStep;         ///< "step": the progress wheel
extern const qor::symbol s_symProduct;      ///< "product": the device picture
extern const qor::symbol s_symTitleLength;  ///< "titleLength": the about title
extern const qor::symbol s_symState;        ///< "state": the installed version
extern const qor::symbol s_symHasFocus;     ///< "hasFocus": the action and quit buttons

} // namespace Qor
