/*
 * Defines the names the header declares: each property and keyword value is a const qor::symbol
 * built once from its text, so other code compares symbols instead of strings. A symbol is built
 * from its exact text, and the texts keep their own spellings: hyphens, underscores and capitals,
 * as in "draw_foreground" or "HasFocus", are part of the name. These are namespace-scope objects
 * of this file, so their construction order relative to other files' globals is not fixed, and
 * code run from another file's static initializer must not read them.
 */
#include "pxl/StyleProperties.h"

#include <string>

namespace Qor::PXL::properties {

// Each definition must match its extern declaration in the header; the text in braces is what the
// name compares by.
const qor::symbol width{std::string("width")};
const qor::symbol height{std::string("height")};
const qor::symbol minWidth{std::string("min-width")};
const qor::symbol maxWidth{std::string("max-width")};
const qor::symbol minHeight{std::string("min-height")};
const qor::symbol maxHeight{std::string("max-height")};
const qor::symbol x{std::string("x")};
const qor::symbol y{std::string("y")};
const qor::symbol zIndex{std::string("z-index")};
// Underscored, unlike its neighbours: "draw-foreground" would be a different symbol.
const qor::symbol drawForeground{std::string("draw_foreground")};
const qor::symbol font{std::string("font")};
const qor::symbol picture{std::string("picture")};
const qor::symbol dyeMaskPicture{std::string("dye-mask-picture")};
const qor::symbol pictureIncludesMargin{std::string("picture-includes-margin")};
// Same text as pictureIncludesMargin, so both objects are built from "picture-includes-margin".
const qor::symbol pictureIncludeMargin{std::string("picture-includes-margin")};
const qor::symbol animationIndex{std::string("animation-index")};
const qor::symbol dyeMaskAnimationIndex{std::string("dye-mask-animation-index")};
const qor::symbol horizontalAlignment{std::string("horizontal-alignment")};
const qor::symbol verticalAlignment{std::string("vertical-alignment")};
const qor::symbol pictureDisplacement{std::string("picture-displacement")};
const qor::symbol textDisplacement{std::string("text-displacement")};
// Each colour role from here to foreground-border-color has a twin below whose text adds
// "-palette"; the two are separate names.
const qor::symbol backgroundColor{std::string("background-color")};
const qor::symbol selectionBackgroundColor{std::string("selection-background-color")};
const qor::symbol foregroundColor{std::string("foreground-color")};
const qor::symbol selectionForegroundColor{std::string("selection-foreground-color")};
const qor::symbol dyeColor{std::string("dye-color")};
const qor::symbol backgroundBorderColor{std::string("background-border-color")};
const qor::symbol foregroundBorderColor{std::string("foreground-border-color")};
const qor::symbol backgroundColorPalette{std::string("background-color-palette")};
const qor::symbol selectionBackgroundColorPalette{std::string("selection-background-color-palette")};
const qor::symbol foregroundColorPalette{std::string("foreground-color-palette")};
const qor::symbol selectionForegroundColorPalette{std::string("selection-foreground-color-palette")};
const qor::symbol dyeColorPalette{std::string("dye-color-palette")};
const qor::symbol backgroundBorderColorPalette{std::string("background-border-color-palette")};
const qor::symbol foregroundBorderColorPalette{std::string("foreground-border-color-palette")};
const qor::symbol spacing{std::string("spacing")};
const qor::symbol lineSpacing{std::string("line-spacing")};
const qor::symbol margin{std::string("margin")};
const qor::symbol marginLeft{std::string("margin-left")};
const qor::symbol marginRight{std::string("margin-right")};
const qor::symbol marginTop{std::string("margin-top")};
const qor::symbol marginBottom{std::string("margin-bottom")};
const qor::symbol outerMargin{std::string("outer-margin")};
const qor::symbol outerMarginLeft{std::string("outer-margin-left")};
const qor::symbol outerMarginRight{std::string("outer-margin-right")};
const qor::symbol outerMarginTop{std::string("outer-margin-top")};
const qor::symbol outerMarginBottom{std::string("outer-margin-bottom")};
// From here the texts mix styles: underscores (animations_for_range), camel case (isActive) and
// leading capitals (HasFocus) are kept as written, since each symbol is its exact text.
const qor::symbol animationsForRange{std::string("animations_for_range")};
const qor::symbol betweenRows{std::string("between_rows")};
const qor::symbol cancelable{std::string("cancelable")};
const qor::symbol checkstate{std::string("checkstate")};
const qor::symbol color{std::string("color")};
const qor::symbol cursorWidth{std::string("cursor-width")};
const qor::symbol enabled{std::string("enabled")};
const qor::symbol hasFocus{std::string("HasFocus")};
const qor::symbol hasMinimumSize{std::string("HasMinimumSize")};
const qor::symbol hasTitle{std::string("has_title")};
const qor::symbol hasValue{std::string("has_value")};
const qor::symbol isActive{std::string("isActive")};
const qor::symbol isChecked{std::string("isChecked")};
const qor::symbol isHorizontal{std::string("isHorizontal")};
const qor::symbol isInput{std::string("isInput")};
const qor::symbol isSeparator{std::string("isSeparator")};
const qor::symbol isSubMenu{std::string("isSubMenu")};
const qor::symbol menuOffsetX{std::string("menu-offset-x")};
const qor::symbol menuOffsetY{std::string("menu-offset-y")};
const qor::symbol moveBorder{std::string("move-border")};
const qor::symbol moveBorderBottom{std::string("move-border-bottom")};
const qor::symbol moveBorderLeft{std::string("move-border-left")};
const qor::symbol moveBorderRight{std::string("move-border-right")};
const qor::symbol moveBorderTop{std::string("move-border-top")};
// Also defined as values::row with the same text; the namespaces keep the two C++ names apart.
const qor::symbol row{std::string("row")};
const qor::symbol state{std::string("state")};
const qor::symbol submenuDelay{std::string("submenu-delay")};

namespace values {
// Named autoValue because auto is a C++ keyword; its text is "auto".
const qor::symbol autoValue{std::string("auto")};
const qor::symbol bottom{std::string("bottom")};
const qor::symbol center{std::string("center")};
const qor::symbol column{std::string("column")};
const qor::symbol left{std::string("left")};
const qor::symbol no{std::string("no")};
const qor::symbol right{std::string("right")};
const qor::symbol row{std::string("row")};
const qor::symbol top{std::string("top")};
} // namespace values

} // namespace Qor::PXL::properties
