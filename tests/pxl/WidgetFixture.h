/*
 * Test doubles for widget tests. TestWidget logs shows, input, keys and timers into string vectors
 * and runs optional hooks. FakeStyle answers style lookups from a map keyed by widget and
 * property. WidgetFixture installs the fake style and sets up a 200 by 100 pane with a root
 * widget. Widgets made by make() share the fixture's events and input vectors, so one list keeps
 * the order across all of them. SetUp installs the fake style before building the pane, and
 * TearDown detaches the root before restoring the earlier lookup.
 */
#pragma once

#include "pxl/Pane.h"
#include "pxl/StyleLookup.h"
#include "pxl/WidgetTemplate.h"
#include "uia/EventData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Qor::PXL::Testing {

/// A widget that records what the library calls on it.
class TestWidget : public WidgetTemplate<TestWidget> {
public:
    [[nodiscard]] const qor::symbol& getClass() const override
    {
        // A function-local static, so every TestWidget returns the same symbol object.
        static const qor::symbol s_class(std::string("Test"));
        return s_class;
    }
    void onShow(bool shown) override { events->push_back((shown ? "show " : "hide ") + name); }
    void onAlign() override
    {
        ++alignCount;
        // The hook runs after alignCount is raised, so it sees a count that includes this call.
        if (onAlignHook)
            onAlignHook(*this);
    }
    /// Counts, records when asked, and fills.
    void onPaint(PaintContext& context) override;
    void onMouse(std::uint32_t id, UIA::MouseEventData* data) override
    {
        // Logs as "name id x,y".
        input->push_back(name + " " + std::to_string(id) + " " + std::to_string(data->pos.x) + "," +
                         std::to_string(data->pos.y));
        if (onMouseHook)
            onMouseHook(*this, id);
    }
    void onWheel(UIA::MouseWheelEventData* data) override
    {
        input->push_back(name + " wheel " + std::to_string(data->delta) + " " + std::to_string(data->pos.x) + "," +
                         std::to_string(data->pos.y));
    }
    bool onKey(std::uint32_t, UIA::KeyEventData*) override
    {
        input->push_back(name + " key");
        // Logs every key, then answers with takesKeys, so a test picks the result without writing
        // a handler.
        return takesKeys;
    }
    void onTimer() override
    {
        input->push_back(name + " timer");
        if (onTimerHook)
            onTimerHook(*this);
    }
    void addRequestHandler(std::shared_ptr<Handler> handler) { m_requestHandlers.push_back(std::move(handler)); }
    /// Lets a test raise flags no public operation sets.
    void addFlags(std::uint64_t bits) { m_uFlags |= bits; }

    std::string name;
    // Each widget starts with its own vector; make() replaces it with the fixture's shared one.
    std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();
    int alignCount = 0;
    int paintCount = 0;
    /// Painted over the whole widget when not 0.
    std::uint32_t fill = 0;
    bool recordPaint = false;
    std::function<void(TestWidget&)> onAlignHook;
    /// What reaches the widget's input and timer hooks, in order, shared by a fixture's widgets.
    std::shared_ptr<std::vector<std::string>> input = std::make_shared<std::vector<std::string>>();
    std::function<void(TestWidget&, std::uint32_t)> onMouseHook;
    std::function<void(TestWidget&)> onTimerHook;
    bool takesKeys = false;
};

/// Style values per widget and property, standing in for the style sheets.
class FakeStyle : public StyleLookup {
public:
    // Keyed by the widget's address, so a value set for one widget never answers for another of
    // the same class; the returned pointer stays valid until that map entry is erased.
    [[nodiscard]] const StyleValue* find(const Widget& widget, const qor::symbol& name) const override
    {
        const auto it = values.find({&widget, name});
        return it == values.end() ? nullptr : &it->second;
    }
    // Only counts rebuild requests, so tests can check how often one was made.
    void rebuildDrawingCache(Widget&) override { ++rebuilds; }
    void set(const Widget& widget, const char* name, StyleValue value)
    {
        // Overwrites any earlier value for the same widget and name.
        values[{&widget, qor::symbol(std::string(name))}] = std::move(value);
    }

    std::map<std::pair<const Widget*, qor::symbol>, StyleValue> values;
    int rebuilds = 0;
};

/// A 200 x 100 pane with a root, and a fake style installed.
class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps the lookup installed before, so TearDown can put it back.
        previous = StyleLookup::install(style);
        root = make("root");
        pane.setSize({200, 100});
        pane.setRoot(root, "root");
    }
    void TearDown() override
    {
        // Detaches the root first, while the fake style is still installed.
        pane.setRoot(nullptr, "");
        StyleLookup::install(previous);
    }

    std::shared_ptr<TestWidget> make(const std::string& name)
    {
        auto w = std::make_shared<TestWidget>();
        w->name = name;
        // Shares the fixture's logs, so events from all widgets land in one ordered list.
        w->events = events;
        w->input = input;
        return w;
    }
    std::shared_ptr<TestWidget> addChild(Widget& parent, const std::string& name, GP::Point size = {10, 10})
    {
        auto w = make(name);
        // The child is registered in its parent under the same name, then sized.
        parent.insertChildWidget(w, name);
        w->setSize(size);
        return w;
    }
    /// One tick's layout and invalidation.
    GP::Region update()
    {
        GP::Region invalid;
        // pane.update adds the areas that need repainting to the region, which goes back to the
        // test.
        pane.update(invalid);
        return invalid;
    }

    std::shared_ptr<FakeStyle> style = std::make_shared<FakeStyle>();
    std::shared_ptr<StyleLookup> previous;
    std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> input = std::make_shared<std::vector<std::string>>();
    // Declared after style, so it is destroyed before the fake style is released.
    Pane pane;
    std::shared_ptr<TestWidget> root;
};

} // namespace Qor::PXL::Testing
