#pragma once

#include "gp/symbol.h"

#include <cstdint>
#include <string>

namespace Qor::PXL {

class Widget;

/// The type, class and id a compound selector asks for; an empty symbol asks for nothing.
class ClassSelector {
public:
    /// The type is «Type» or «Type<Argument>», empty for any type.
    void set(const std::string& type, const std::string& styleClass, const std::string& id);
    void set(const qor::symbol& type, const qor::symbol& styleClass, const qor::symbol& id);

    /// Whether the type accepts a widget class name: any type, the same name, or «Type<...>»
    /// for a plain «Type».
    [[nodiscard]] bool doesClassIDapply(const qor::symbol& className) const;
    /// Id, style class and type, all those given.
    [[nodiscard]] bool doesApply(const Widget& widget) const;
    [[nodiscard]] std::uint32_t getSpecifity() const;

    [[nodiscard]] const qor::symbol& getType() const { return m_type; }
    [[nodiscard]] const qor::symbol& getClass() const { return m_class; }
    [[nodiscard]] const qor::symbol& getId() const { return m_id; }

private:
    qor::symbol m_type;
    qor::symbol m_class;
    qor::symbol m_id;
};

} // namespace Qor::PXL
