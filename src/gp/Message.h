#pragma once

#include "gp/CharSequence.h"

#include <functional>

namespace Qor::GP {

/// Modal questions with a fixed set of buttons.
class Message {
public:
    /// The button set; buttons are added in this order.
    enum eType {
        eOK = 0,
        eOKCancel = 1,
        eYesNo = 2,
        eYesNoCancel = 3,
        eRetryCancel = 4,
        eAbortRetryIgnore = 5,
    };

    /// Button tags and results; eNoButton as the default-button argument sets none. A fixed
    /// underlying type, so that an alert that failed (-1) is a value of it.
    enum eButton : int {
        eButtonOK = 0,
        eButtonCancel = 1,
        eButtonYes = 2,
        eButtonNo = 3,
        eButtonAbort = 4,
        eButtonRetry = 5,
        eButtonIgnore = 6,
        eNoButton = 7,
    };

    /// Alert style: 1 critical, 2 warning, 0, 3 and 4 informational; other values keep the
    /// alert's own default.
    enum eIcon {
        eIconNone = 0,
        eIconError = 1,
        eIconWarning = 2,
        eIconQuestion = 3,
        eIconInformation = 4,
    };

    using ShowFunctor =
        std::function<eButton(const CharSequence<char>& message, eType type, eButton defaultButton, eIcon icon,
                              const char* caption)>;

    /// Shows the question modally and returns the tag of the pressed button. A null caption
    /// is the application's name. An unknown button set shows nothing and returns
    /// `defaultButton`.
    static eButton show(const CharSequence<char>& message, eType type, eButton defaultButton, eIcon icon,
                        const char* caption);

    /// When set, show delegates to it entirely.
    static ShowFunctor s_showMessageFunctor;
};

} // namespace Qor::GP
