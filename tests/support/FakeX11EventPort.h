/*
 * Each window is an owned entry in a map keyed by window number, holding the record and its
 * resizable flag. addWindow returns a reference into that entry, findWindow scans entries by xid,
 * and windowGone erases the entry, so any reference or pointer taken earlier dangles after that
 * call. Requests from the handlers are appended to public vectors or counters, one kind per
 * member. kSinkWindow alone is served by a private sink that only counts events into sinkEvents.
 * Queries answer from fixed values: scale 1, a 1280 by 1024 screen whose height is also the flip
 * height, and five named keycodes.
 */
#pragma once

// The X11 event handlers' port without an X server: a few windows of its own, a fixed screen,
// a small key table, and a record of every request and delivery. A window whose X window is
// gone is freed at once, so a handler that still touches its record is caught.

#include "platform/appkit/x11/X11EventPort.h"
#include "platform/appkit/x11/X11EventSink.h"
#include "platform/appkit/x11/X11WindowRecord.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class FakeX11EventPort final : public platform::appkit::x11::X11EventPort {
public:
    using NSInteger = platform::foundation::NSInteger;
    using X11WindowRecord = platform::appkit::x11::X11WindowRecord;

    static constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
    static constexpr unsigned long kSinkWindow = 0x900, kProtocolsAtom = 301, kDeleteAtom = 302;

    struct tRect {
        NSInteger number = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };

    /// A shown window of the given X size (strip included) at the root position (x, y).
    X11WindowRecord& addWindow(NSInteger number, unsigned long xid, int width, int height, bool resizable,
                               int strip = 0, int x = 100, int y = 100)
    {
        auto entry = std::make_unique<tEntry>();
        entry->number = number;
        entry->bResizable = resizable;
        entry->record.xid = xid;
        entry->record.bVisible = true;
        entry->record.strip = strip;
        entry->record.x = x;
        entry->record.y = y;
        entry->record.width = width;
        entry->record.height = height;
        X11WindowRecord& record = entry->record;
        // Assigning to an existing number frees the old entry, so a record returned earlier for
        // that number no longer exists.
        m_windows[number] = std::move(entry);
        return record;
    }
    [[nodiscard]] const X11WindowRecord* record(NSInteger number) const
    {
        auto it = m_windows.find(number);
        // Returns null once windowGone has erased the window.
        return it == m_windows.end() ? nullptr : &it->second->record;
    }
    void setModal(bool modal) { m_bModal = modal; }
    void setStripOpen(bool open) { m_bStripOpen = open; }

    // What happened, in order per kind.
    std::vector<platform::appkit::RawPointerEvent> pointer;
    std::vector<platform::appkit::RawScrollEvent> scrolls;
    std::vector<platform::appkit::RawKeyEvent> keys;
    std::vector<platform::appkit::RawWindowEvent> windowEvents;
    std::vector<tRect> puts;          ///< content rectangles copied to the screen
    std::vector<tRect> restores;      ///< sizes asked for again
    std::vector<unsigned long> focused, stripPresses;
    std::vector<NSInteger> gone;
    int sinkEvents = 0, stripPaints = 0, mappingChanges = 0;

    // --- X11EventPort
    X11WindowRecord* findWindow(unsigned long xid, NSInteger& number) override
    {
        // Linear scan by xid. An xid of 0 never matches, and number is written only on a match.
        for (auto& [n, entry] : m_windows)
            if (xid && entry->record.xid == xid) {
                number = n;
                return &entry->record;
            }
        return nullptr;
    }
    platform::appkit::x11::X11EventSink* sinkFor(unsigned long xid) override
    {
        // Only kSinkWindow has a sink; every other xid gets null.
        return xid == kSinkWindow ? &m_sink : nullptr;
    }
    [[nodiscard]] bool isModal() const override { return m_bModal; }
    [[nodiscard]] bool isResizable(NSInteger number) const override
    {
        auto it = m_windows.find(number);
        return it != m_windows.end() && it->second->bResizable;
    }
    [[nodiscard]] double scale() const override { return 1.0; }
    [[nodiscard]] double flipHeight() const override { return kScreenHeight; }
    [[nodiscard]] int screenWidth() const override { return kScreenWidth; }
    [[nodiscard]] int screenHeight() const override { return kScreenHeight; }
    [[nodiscard]] std::string_view keyName(unsigned keycode) const override
    {
        switch (keycode) {
        case 9: return "ESC";
        case 24: return "AD01";
        case 36: return "RTRN";
        case 37: return "LCTL";
        case 50: return "LFSH";
        // Unlisted keycodes get an empty name.
        default: return {};
        }
    }
    void keyboardMappingChanged(const _XEvent&) override { ++mappingChanges; }
    bool keyLayoutEvent(const _XEvent&) override { return false; }
    [[nodiscard]] unsigned long wmProtocolsAtom() const override { return kProtocolsAtom; }
    [[nodiscard]] unsigned long wmDeleteAtom() const override { return kDeleteAtom; }
    void putContent(NSInteger number, const X11WindowRecord&, int x, int y, int width, int height) override
    {
        puts.push_back({number, x, y, width, height});
    }
    void paintStrip(X11WindowRecord&) override { ++stripPaints; }
    void pressOnStrip(unsigned long xid, int) override { stripPresses.push_back(xid); }
    // Returns whether the strip list was open and marks it closed, so a second call returns false.
    bool closeStripList() override { return std::exchange(m_bStripOpen, false); }
    void stripWindowGone(NSInteger) override {}
    void focus(unsigned long xid) override { focused.push_back(xid); }
    /// The server cannot say where a window is: the event's own position stands.
    bool rootPosition(unsigned long, int&, int&) override { return false; }
    void restoreSize(X11WindowRecord& window) override
    {
        // number stays 0 if the record is not in the map, because findWindow leaves it untouched
        // then.
        NSInteger number = 0;
        findWindow(window.xid, number);
        restores.push_back({number, 0, 0, window.width, window.height});
    }
    void deliver(const platform::appkit::RawPointerEvent& event) override { pointer.push_back(event); }
    void deliver(const platform::appkit::RawScrollEvent& event) override { scrolls.push_back(event); }
    void deliver(const platform::appkit::RawKeyEvent& event) override { keys.push_back(event); }
    void deliver(const platform::appkit::RawWindowEvent& event) override { windowEvents.push_back(event); }
    void windowGone(NSInteger number) override
    {
        gone.push_back(number);
        m_windows.erase(number); // the record goes with the window
    }

private:
    struct tEntry {
        NSInteger number = 0;
        bool bResizable = false;
        X11WindowRecord record;
    };
    class CountingSink final : public platform::appkit::x11::X11EventSink {
    public:
        // Binds to the port's sinkEvents counter, which is declared before m_sink and so exists
        // when it is bound.
        explicit CountingSink(int& count) : m_count(count) {}
        [[nodiscard]] bool ownsWindow(unsigned long window) const override { return window == kSinkWindow; }
        void handleEvent(const _XEvent&) override { ++m_count; }

    private:
        int& m_count;
    };

    // unique_ptr keeps each record at a fixed address while other entries are added or erased,
    // until its own entry is erased.
    std::map<NSInteger, std::unique_ptr<tEntry>> m_windows;
    CountingSink m_sink{sinkEvents};
    bool m_bModal = false, m_bStripOpen = false;
};

} // namespace testing_support
