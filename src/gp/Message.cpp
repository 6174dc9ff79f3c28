/*
 * Shows a modal question, either through the installed functor or through a platform alert. The
 * alert is built from the message, the caption, the button set and the icon. buttonsOf turns the
 * set into ordered buttons whose English keys are translated by the library text domain, and
 * styleOf maps the icon to a style. The pressed button's tag comes back as an eButton.
 */
#include "gp/Message.h"

#include "gp/Application.h"
#include "gp/GetTextDomain.h"
#include "gp/StringUtil.h"
#include "platform/appkit/Alert.h"

#include <vector>

namespace Qor::GP {

// Empty until assigned, so show uses the platform alert by default.
Message::ShowFunctor Message::s_showMessageFunctor;

namespace {

// The title in the platform core's own catalog; the English key when it has none.
std::string libText(const char* key) { return GetLibraryTextDomain().get(key); }

struct ButtonDef {
    const char* key;
    Message::eButton tag;
};

std::vector<ButtonDef> buttonsOf(Message::eType type)
{
    using M = Message;
    switch (type) {
    case M::eOK:
        return {{"OK", M::eButtonOK}};
    case M::eOKCancel:
        return {{"OK", M::eButtonOK}, {"Cancel", M::eButtonCancel}};
    case M::eYesNo:
        return {{"Yes", M::eButtonYes}, {"No", M::eButtonNo}};
    case M::eYesNoCancel:
        return {{"Yes", M::eButtonYes}, {"No", M::eButtonNo}, {"Cancel", M::eButtonCancel}};
    case M::eRetryCancel:
        return {{"Retry", M::eButtonRetry}, {"Cancel", M::eButtonCancel}};
    case M::eAbortRetryIgnore:
        return {{"Abort", M::eButtonAbort}, {"Retry", M::eButtonRetry}, {"Ignore", M::eButtonIgnore}};
    }
    // A type outside the switch gives no buttons, which show answers with the default button.
    return {};
}

std::optional<platform::appkit::AlertStyle> styleOf(Message::eIcon icon)
{
    // Cast to int so a value outside the enumeration reaches the default branch.
    switch (static_cast<int>(icon)) {
    case Message::eIconError:
        return platform::appkit::AlertStyle::Critical;
    case Message::eIconWarning:
        return platform::appkit::AlertStyle::Warning;
    case Message::eIconNone:
    case Message::eIconQuestion:
    case Message::eIconInformation:
        return platform::appkit::AlertStyle::Informational;
    default:
        return std::nullopt;
    }
}

} // namespace

Message::eButton Message::show(const CharSequence<char>& message, eType type, eButton defaultButton, eIcon icon,
                               const char* caption)
{
    // The functor replaces all that follows, including the caption fallback.
    if (s_showMessageFunctor)
        return s_showMessageFunctor(message, type, defaultButton, icon, caption);

    const std::vector<ButtonDef> defs = buttonsOf(type);
    if (defs.empty())
        return defaultButton;

    platform::appkit::AlertDescription alert;
    alert.caption = StringUtil::fromUTF_filter(std::string(caption != nullptr ? caption : Application::s_pAppName));
    alert.message = StringUtil::fromUTF_filter(message.str());
    for (const auto& d : defs) {
        std::string title = libText(d.key);
        // The English key is carried along only when the catalog gave a different title; an
        // untranslated button carries an empty string.
        std::string untranslated = title == d.key ? std::string() : std::string(d.key);
        alert.buttons.push_back({std::move(title), d.tag, std::move(untranslated)});
    }
    // With eNoButton no default tag is set, so the alert keeps its own.
    if (defaultButton != eNoButton)
        alert.defaultTag = defaultButton;
    alert.style = styleOf(icon);
    // The tags passed in are eButton values, so the result is cast back directly.
    return static_cast<eButton>(platform::appkit::runModalAlert(alert));
}

} // namespace Qor::GP
