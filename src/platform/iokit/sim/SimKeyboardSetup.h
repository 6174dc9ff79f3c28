#pragma once

#include "platform/iokit/UsbTypes.h"
#include "platform/iokit/VendorId.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::iokit {

/// Broken descriptors the simulated keyboard can send.
enum class eDescriptorFault {
    None,
    DeviceShort,              ///< device descriptor claims 18 bytes, 12 are sent
    DeviceLengthBelow18,      ///< device descriptor with bLength 9
    ConfigLengthZero,         ///< a descriptor of bLength 0 in the middle of the block
    ConfigLengthOne,          ///< a last descriptor of bLength 1
    ConfigTooLong,            ///< the last descriptor claims more bytes than the block holds
    ConfigTotalTooLarge,      ///< wTotalLength above the bytes sent
    StringLongerThanReceived, ///< string descriptors claim more bytes than are sent
    StringWrongType,          ///< string descriptors of type 2
};

/// How a manifestation ends.
enum class eManifestation {
    SelfReset,     ///< not tolerant: resets itself and comes back in normal mode
    WaitForReset,  ///< not tolerant: waits for a host reset that never comes
    Tolerant,      ///< stays in DFU mode and answers again
    Stuck,         ///< tolerant, but never leaves dfuMANIFEST
};

/// One answer of a scripted DFU mode (SimKeyboardSetup::dfuScript).
struct SimDfuReply {
    enum class eKind {
        Answer, ///< the request is taken; an IN request gets its whole reply
        Short,  ///< an IN request gets only `shortLength` bytes (fewer than its reply has)
        Stall,
        Gone,   ///< the keyboard is unplugged while it handles the request
    };
    eKind kind = eKind::Answer;
    std::uint8_t bStatus = 0;
    std::uint8_t bState = 0;          ///< of DFU_GETSTATUS and DFU_GETSTATE
    std::uint32_t pollTimeoutMs = 0;  ///< 24 bits on the wire
    std::uint8_t shortLength = 0;
};

/// How one simulated keyboard looks and misbehaves, in both of its modes.
struct SimKeyboardSetup {
    using ms = std::chrono::milliseconds;

    std::uint16_t vendorId = kQorVendorId;
    std::uint16_t productId = 0x1740;  ///< normal mode; DFU mode is (productId & 0xFFF0) | 2
    std::uint16_t bcdDevice = 0x0040;  ///< normal mode, before an update
    std::uint16_t dfuBcdDevice = 0x0100;
    bool startInDfuMode = false;

    std::u16string manufacturer = u"Qor";
    std::u16string product = u"Vessa49";
    std::u16string serialNumber = u"VS49-000123";
    std::optional<std::u16string> dfuSerialNumber;  ///< none: the same as in normal mode
    /// String indices of the device descriptor; 0 means "no such string".
    std::uint8_t iManufacturer = 1;
    std::uint8_t iProduct = 2;
    std::uint8_t iSerialNumber = 3;

    /// The DFU run-time interface of the normal-mode configuration.
    bool hasDfuInterface = true;
    std::uint8_t dfuInterfaceNumber = 2;
    std::uint8_t dfuInterfaceProtocol = 1;
    bool hasDfuFunctionalDescriptor = true;
    std::uint8_t dfuAttributes = 0x05;  ///< canDnload, manifestation tolerant; bit 3: will detach
    std::uint16_t wDetachTimeOut = 1000;
    std::uint16_t wTransferSize = 64;
    /// The DFU-mode configuration (interface 0, protocol 2). With bit 3 (will detach) DFU_DETACH
    /// sends it back to normal mode, like the reset request from DFU mode.
    std::uint8_t dfuModeAttributes = 0x05;
    std::uint16_t dfuModeTransferSize = 64;

    // Switching modes.
    ms detachToDfu{800};                ///< from DFU_DETACH or the reset request to the DFU-mode attach
    bool resetIntoDfuAccepted = true;   ///< the vendor reset request into DFU mode (else it stalls)
    bool resetsBeforeStatusStage = false;  ///< the reset requests fail on the wire, yet switch
    std::optional<ms> dfuToApp = ms{500};  ///< after the reset from DFU; none: never comes back
    bool backInDfuMode = false;            ///< leaving DFU mode brings it back in DFU mode (bricked)

    // Downloading.
    std::vector<std::uint8_t> expectedImage;  ///< verified byte for byte; empty: any image
    std::uint32_t busyPolls = 0;              ///< dfuDNBUSY answers per block
    std::uint32_t pollTimeoutMs = 0;          ///< bwPollTimeout while busy
    bool strict = false;                      ///< a request during dfuDNBUSY stalls (DFU 1.1)
    std::optional<std::uint32_t> errorAtBlock;  ///< GETSTATUS after that data block reports an error
    std::uint8_t errorStatus = 3;               ///< errWRITE
    std::optional<std::uint32_t> unplugAtBlock;  ///< unplugged when that data block arrives
    /// The status reply after that data block waits until the test opens SimKeyboard::statusGate.
    std::optional<std::uint32_t> holdStatusAtBlock;
    bool shortStatusReply = false;               ///< GETSTATUS sends 5 bytes
    bool endRefused = false;                     ///< the zero-length end of download stalls

    // Manifestation.
    eManifestation manifestation = eManifestation::Tolerant;
    std::uint32_t manifestPollTimeoutMs = 1000;  ///< bwPollTimeout of the reply that starts it
    ms manifestTime{1500};
    ms selfResetAfter{2000};  ///< from dfuMANIFEST-WAIT-RESET to the normal-mode attach
    bool stallStateReadInManifest = false;
    /// When set, the DFU mode answers its class requests with what this gives instead of its
    /// state machine (for fuzzing the client). A taken DFU_DNLOAD keeps its data as usual.
    std::function<SimDfuReply(const SetupPacket&)> dfuScript;
    std::uint16_t postUpdateBcd = 0x0041;  ///< the release after a verified update

    eDescriptorFault descriptorFault = eDescriptorFault::None;
    /// Sent as they are instead of the normal mode's descriptors (for parser tests).
    std::optional<std::vector<std::uint8_t>> rawDeviceDescriptor;
    std::optional<std::vector<std::uint8_t>> rawConfigBlock;
    std::optional<std::vector<std::uint8_t>> rawStringDescriptor;  ///< for every string index but 0
    /// Opening fails with "privilege violation" (no udev rule).
    bool openDenied = false;
    /// The keyboard is unplugged while it handles its n-th control transfer (1-based).
    std::optional<std::uint32_t> unplugAtTransfer;
};

} // namespace platform::iokit
