/*
 * Runs file panels against a process-wide script instead of a dialog. Tests queue answers, and
 * each runModal records the panel's properties and takes the oldest answer. Both the queue and the
 * list of shown panels are one static shared by all panels.
 */
#include "platform/appkit/FilePanel.h"

namespace platform::appkit {
namespace {

struct tPanels {
    std::deque<FilePanel::Answer> answers;
    std::vector<FilePanel::Properties> shown;
};

tPanels& panels()
{
    static tPanels s_panels;
    return s_panels;
}

} // namespace

void FilePanel::scriptAnswer(Answer answer)
{
    panels().answers.push_back(std::move(answer));
}

const std::vector<FilePanel::Properties>& FilePanel::shown()
{
    return panels().shown;
}

void FilePanel::resetForTests()
{
    panels() = {};
}

FilePanel::FilePanel(Kind kind)
{
    m_properties.kind = kind;
}

long FilePanel::runModal()
{
    panels().shown.push_back(m_properties);
    // Cleared first so that URLs() never carries paths from an earlier run.
    m_chosen.clear();
    if (panels().answers.empty())
        return kCancel;
    Answer answer = std::move(panels().answers.front());
    panels().answers.pop_front();
    // Paths of a non-OK answer are dropped, so URLs() stays empty after any cancel.
    if (answer.response == kOK)
        m_chosen = std::move(answer.paths);
    return answer.response;
}

} // namespace platform::appkit
