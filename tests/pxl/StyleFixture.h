/*
 * Gives style tests a widget of any class name and a fixture that builds a real ManagerContainer
 * over the temporary bundle and current folder set up by SkinFixture. The fixture then hangs a
 * StyledWidget of class "Root" with id "root" on a 400×300 pane. Tests add children with add,
 * write sheets into the bundle's skin stylesheets folder with writeSheet, and reach the
 * container's default sheet through manager and sheet. They run a layout and style pass through
 * update. TearDown undoes SetUp in reverse order.
 */
#pragma once

#include "SkinFixture.h"

#include "pxl/Pane.h"
#include "pxl/StyleParser2.h"
#include "pxl/StyleSheetManager.h"
#include "pxl/WidgetTemplate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Qor::PXL::Testing {

/// A widget of any class name.
class StyledWidget : public WidgetTemplate<StyledWidget> {
public:
    explicit StyledWidget(const std::string& className) : m_class(className) {}
    [[nodiscard]] const qor::symbol& getClass() const override { return m_class; }
    [[nodiscard]] bool isDormant() const override { return dormant; }
    // Sets the bits of bits in m_uFlags when on is true and clears them otherwise, leaving other
    // bits alone; with flags 0b0101 and bits 0b0011 the result is 0b0111 when on and 0b0100 when
    // off.
    void setFlags(std::uint64_t bits, bool on) { m_uFlags = on ? (m_uFlags | bits) : (m_uFlags & ~bits); }

    bool dormant = false;

private:
    qor::symbol m_class;
};

/// The first selector of «text { x:1 }».
inline Selector parseSelector(const std::string& text)
{
    StyleParser2 parser;
    // A fixed body is appended so any selector text forms a whole rule; both checks only report a
    // failure and let the function go on.
    EXPECT_TRUE(parser.processString(text + " { x:1; }")) << text;
    EXPECT_EQ(parser.getRules().size(), 1u) << text;
    // With no rule parsed it returns a Selector built from 0 and an empty string, so front() is
    // never read on an empty list.
    return parser.getRules().empty() ? Selector(0, std::string()) : parser.getRules().front().selectors.front();
}

/// A pane whose root ("Root", id "root") reads its style from a real container's sheets.
class StyleFixture : public SkinFixture {
protected:
    void SetUp() override
    {
        // The base runs first so the sinks and bundle folders exist before the container is built
        // from paths().
        SkinFixture::SetUp();
        container = std::make_unique<ManagerContainer>(paths());
        root = std::make_shared<StyledWidget>("Root");
        pane.setSize({400, 300});
        pane.setRoot(root, "root");
    }
    void TearDown() override
    {
        // The root is taken off the pane while the container still exists; the container is
        // dropped before the base clears the sinks and turns off the skin directory search.
        pane.setRoot(nullptr, "");
        container.reset();
        SkinFixture::TearDown();
    }

    std::shared_ptr<StyledWidget> add(Widget& parent, const std::string& className, const std::string& id = "")
    {
        auto w = std::make_shared<StyledWidget>(className);
        parent.insertChildWidget(w, id);
        return w;
    }
    [[nodiscard]] StyleSheetManager& manager() const { return container->getStyleSheetManager(); }
    [[nodiscard]] StyleSheet& sheet() const { return manager().getDefaultSheet(); }
    void writeSheet(const std::string& name, const std::string& text) const
    {
        write("App.app/Contents/Resources/skin/stylesheets/" + name, text);
    }
    void update()
    {
        GP::Region invalid;
        pane.update(invalid);
    }

    std::unique_ptr<ManagerContainer> container;
    Pane pane;
    std::shared_ptr<StyledWidget> root;
};

} // namespace Qor::PXL::Testing
