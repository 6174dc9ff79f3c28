#pragma once

#include "pxl/AttibuteSelector.h"
#include "pxl/ClassSelector.h"
#include "pxl/StateSelector.h"

#include "gp/symbol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qor::PXL {

class Widget;

/// One selector of a rule: the subject compound with its attribute and state tests, and the
/// ancestor compounds it must sit under, nearest first.
class Selector {
public:
    struct tParentSelector {
        tParentSelector(const std::string& type, const std::string& styleClass, const std::string& id, bool direct);
        tParentSelector(const qor::symbol& type, const qor::symbol& styleClass, const qor::symbol& id, bool direct);

        ClassSelector classPart;
        AttibuteSelector attributePart;
        /// The compound after this one must be a direct child of the widget this one matches.
        bool direct = false;
    };

    /// The source name and line are kept for diagnosis only.
    Selector(std::int32_t line, const std::string& sourceName);
    Selector(std::int32_t line, const qor::symbol& sourceName);

    /// Id, class, type and ancestors, with the attribute tests when asked; the subject's
    /// states are the caller's to test.
    [[nodiscard]] bool doesWidgetApply(const Widget& widget, bool withAttributes) const;
    /// The ancestor compounds, from the subject up; tries every ancestor that fits a compound
    /// before giving up, so a fit lower down never hides one higher up.
    [[nodiscard]] bool doesClassChainApply(const Widget& subject, bool withAttributes) const;
    /// What stays fixed while the widget keeps its class, id and place: the match without
    /// attribute tests. Whatever passes the full match passes this.
    [[nodiscard]] bool doClassIdsApply(const Widget& widget) const { return doesWidgetApply(widget, false); }
    /// For a widget that passed `doClassIdsApply`: the attribute tests of the subject and, when
    /// ancestors have some, of the chain.
    [[nodiscard]] bool doAttributesApply(const Widget& widget) const;
    /// Ids weigh 0x1000000, classes 0x10000, subject states 256, attribute names 16, types 1.
    [[nodiscard]] std::uint32_t getSpecifity() const;

    [[nodiscard]] ClassSelector& getClassSelector() { return m_class; }
    [[nodiscard]] const ClassSelector& getClassSelector() const { return m_class; }
    [[nodiscard]] AttibuteSelector& getAttributeSelector() { return m_attributes; }
    [[nodiscard]] const AttibuteSelector& getAttributeSelector() const { return m_attributes; }
    [[nodiscard]] std::vector<tParentSelector>& getParents() { return m_parents; }
    [[nodiscard]] const std::vector<tParentSelector>& getParents() const { return m_parents; }
    [[nodiscard]] StateSelector& getStateSelector() { return m_states; }
    [[nodiscard]] const StateSelector& getStateSelector() const { return m_states; }
    [[nodiscard]] const qor::symbol& getSourceName() const { return m_sourceName; }
    [[nodiscard]] std::int32_t getLine() const { return m_line; }

private:
    [[nodiscard]] bool doesParentApply(std::size_t index, const Widget& child, bool withAttributes) const;

    ClassSelector m_class;
    AttibuteSelector m_attributes;
    std::vector<tParentSelector> m_parents;
    StateSelector m_states;
    qor::symbol m_sourceName;
    std::int32_t m_line = 0;
};

} // namespace Qor::PXL
