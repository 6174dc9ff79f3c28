#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Qor::PXL {

class Widget;

/// Shows and hides information for the widget under the pointer, by the widget's hover key.
class HoverProvider {
public:
    virtual ~HoverProvider() = default;
    virtual void show(Widget& widget, const std::string& information) = 0;
    virtual void hide(Widget* widget) = 0;

    std::map<std::int32_t, std::string> m_information;
};

} // namespace Qor::PXL
