/*
 * Declares the interned property names and keyword values that StyleProperties.cpp defines with
 * their texts, so every file that includes this header shares the same objects and compares names
 * by symbol without building them again.
 */
#pragma once

#include "gp/symbol.h"

/// The property names the library reads, interned once so that lookups compare symbols.
namespace Qor::PXL::properties {

// Declared extern const so the one definition in the .cpp is shared; a new name needs both a
// declaration here and a definition there, or any use of it fails to link.
extern const qor::symbol width;
extern const qor::symbol height;
extern const qor::symbol minWidth;
extern const qor::symbol maxWidth;
extern const qor::symbol minHeight;
extern const qor::symbol maxHeight;
extern const qor::symbol x;
extern const qor::symbol y;
extern const qor::symbol zIndex;
extern const qor::symbol drawForeground;
extern const qor::symbol font;
extern const qor::symbol picture;
extern const qor::symbol dyeMaskPicture;
// Two declarations, pictureIncludesMargin and pictureIncludeMargin, whose definitions use one
// text, so either serves where that property is looked up.
extern const qor::symbol pictureIncludesMargin;
extern const qor::symbol pictureIncludeMargin;
extern const qor::symbol animationIndex;
extern const qor::symbol dyeMaskAnimationIndex;
extern const qor::symbol horizontalAlignment;
extern const qor::symbol verticalAlignment;
extern const qor::symbol pictureDisplacement;
extern const qor::symbol textDisplacement;
/// The colour of each drawing role, and the "-palette" twin that picks a root palette for it.
extern const qor::symbol backgroundColor;
extern const qor::symbol selectionBackgroundColor;
extern const qor::symbol foregroundColor;
extern const qor::symbol selectionForegroundColor;
extern const qor::symbol dyeColor;
extern const qor::symbol backgroundBorderColor;
extern const qor::symbol foregroundBorderColor;
// The palette twins, in the same order as the colours above.
extern const qor::symbol backgroundColorPalette;
extern const qor::symbol selectionBackgroundColorPalette;
extern const qor::symbol foregroundColorPalette;
extern const qor::symbol selectionForegroundColorPalette;
extern const qor::symbol dyeColorPalette;
extern const qor::symbol backgroundBorderColorPalette;
extern const qor::symbol foregroundBorderColorPalette;
extern const qor::symbol spacing;
extern const qor::symbol lineSpacing;
extern const qor::symbol margin;
extern const qor::symbol marginLeft;
extern const qor::symbol marginRight;
extern const qor::symbol marginTop;
extern const qor::symbol marginBottom;
extern const qor::symbol outerMargin;
extern const qor::symbol outerMarginLeft;
extern const qor::symbol outerMarginRight;
extern const qor::symbol outerMarginTop;
extern const qor::symbol outerMarginBottom;
// From here on the names are ordered alphabetically by C++ name, not grouped by use.
extern const qor::symbol animationsForRange;
extern const qor::symbol betweenRows;
extern const qor::symbol cancelable;
extern const qor::symbol checkstate;
extern const qor::symbol color;
extern const qor::symbol cursorWidth;
extern const qor::symbol enabled;
extern const qor::symbol hasFocus;
extern const qor::symbol hasMinimumSize;
extern const qor::symbol hasTitle;
extern const qor::symbol hasValue;
extern const qor::symbol isActive;
extern const qor::symbol isChecked;
extern const qor::symbol isHorizontal;
extern const qor::symbol isInput;
extern const qor::symbol isSeparator;
extern const qor::symbol isSubMenu;
extern const qor::symbol menuOffsetX;
extern const qor::symbol menuOffsetY;
extern const qor::symbol moveBorder;
extern const qor::symbol moveBorderBottom;
extern const qor::symbol moveBorderLeft;
extern const qor::symbol moveBorderRight;
extern const qor::symbol moveBorderTop;
// Shares its C++ name with values::row; code that uses both namespaces must qualify it.
extern const qor::symbol row;
extern const qor::symbol state;
extern const qor::symbol submenuDelay;

/// Keyword values.
namespace values {
// autoValue rather than auto, which is a reserved word in C++.
extern const qor::symbol autoValue;
extern const qor::symbol bottom;
extern const qor::symbol center;
extern const qor::symbol column;
extern const qor::symbol left;
extern const qor::symbol no;
extern const qor::symbol right;
extern const qor::symbol row;
extern const qor::symbol top;
} // namespace values

} // namespace Qor::PXL::properties
