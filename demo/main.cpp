// Runs the update engine's whole road once (see EngineDemo). With QOR_USB_BACKEND=sim (what
// scripts/run sets) it runs against the simulated keyboard.
#include "EngineDemo.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    const char* backend = std::getenv("QOR_USB_BACKEND");
    std::printf("Vessa update engine, USB backend: %s\n", backend != nullptr ? backend : "libusb");
    return Qor::EngineDemo(stdout).run();
}
