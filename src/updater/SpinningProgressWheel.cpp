/*
 * Drives the busy wheel: start resets counter and step, and onTimer, while running, advances the
 * step on odd counts, so S1 appears on the second tick.
 */
#include "updater/SpinningProgressWheel.h"

#include "gp/Format.h"
#include "updater/WizardAttributes.h"

namespace Qor {

void SpinningProgressWheel::start()
{
    m_bRunning = true;
    m_iCounter = 0;
    m_uStep = 0;
}

void SpinningProgressWheel::onTimer()
{
    if (!m_bRunning)
        return;
    const int old = m_iCounter++;
    if (old % 2 != 0) {
        m_uStep = (m_uStep + 1) % s_uSteps;
        setAttribute(s_symStep, GP::DETAIL::BasicFormat("S%u", m_uStep));
    }
}

} // namespace Qor
