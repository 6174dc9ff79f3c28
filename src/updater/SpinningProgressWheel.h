#pragma once

#include "pxl/Bar.h"

#include <cstdint>

namespace Qor {

/// The busy wheel: a bar whose "step" attribute walks S1 .. S11, S0 while it runs, one step
/// every second call of onTimer. It has no timer of its own; the wizard calls it on its tick.
class SpinningProgressWheel : public PXL::Bar {
public:
    static constexpr unsigned s_uSteps = 12;

    SpinningProgressWheel() = default;

    void onTimer() override;

    /// Running, with counter and step at 0; the attribute keeps its last value.
    void start();
    void stop() { m_bRunning = false; }

    [[nodiscard]] bool isRunning() const { return m_bRunning; }
    [[nodiscard]] int getCounter() const { return m_iCounter; }
    [[nodiscard]] unsigned getStep() const { return m_uStep; }

private:
    bool m_bRunning = false;
    int m_iCounter = 0;
    unsigned m_uStep = 0;
};

} // namespace Qor
