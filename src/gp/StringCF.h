#pragma once

#include "platform/cf/String.h"

#include <string>

namespace Qor::GP {

/// The UTF-8 text of a Core Foundation string (empty for null).
class StringCF {
public:
    explicit StringCF(platform::cf::CFStringRef string);

    [[nodiscard]] const std::string& str() const { return m_text; }
    operator const std::string&() const { return m_text; }

private:
    std::string m_text;
};

} // namespace Qor::GP
