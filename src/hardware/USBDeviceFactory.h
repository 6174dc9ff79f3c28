#pragma once

#include "hardware/USBDeviceFilter.h"
#include "hardware/USBDeviceInfo.h"
#include "hardware/USBDeviceOSHandle.h"

#include <functional>
#include <memory>

namespace Qor::HDK2 {

/// Finds the USB devices that match a filter. A search with keepListening false is one
/// synchronous pass: every present match reaches `found` on the calling thread before
/// initWithDeviceFilter returns. Listening reports later arrivals and removals on the
/// starting thread's run loop until deInit; start and deInit run on one thread.
class USBDeviceFactory {
public:
    using Callback = std::function<void(const USBDeviceOSHandle&, const USBDeviceFilter&)>;
    class OSImpl;

    USBDeviceFactory();
    virtual ~USBDeviceFactory();
    USBDeviceFactory(const USBDeviceFactory&) = delete;
    USBDeviceFactory& operator=(const USBDeviceFactory&) = delete;

    /// Either may be empty. Set them before starting a search.
    void setCallbacks(Callback found, Callback removed);
    /// False for an empty class name (nothing changes) or when the search cannot start.
    bool initWithDeviceFilter(const USBDeviceFilter& filter, bool keepListening);
    void deInit();

    bool isInitialised() const { return m_initialised; }

    /// Reads a found device's identity the way its filter type says.
    static bool getDeviceInfoForOSHandleWithFilter(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter,
                                                   USBDeviceInfo& info, bool withStrings);

private:
    friend class OSImpl;

    std::unique_ptr<OSImpl> m_pImpl;
    bool m_initialised = false;
    Callback m_found;
    Callback m_removed;
};

} // namespace Qor::HDK2
