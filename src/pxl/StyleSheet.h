#pragma once

#include "gp/CharSequence.h"
#include "gp/symbol.h"
#include "pxl/StyleLookup.h"
#include "pxl/ContainerStyleSheetSource.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Qor::PXL {

class ManagerContainer;
class StyleParser2;

/// The rules of one style sheet, per property in lookup order (descending specificity, then
/// reading order), with a per-widget cache of the rules whose selector can match the widget.
/// Runs on the UI thread only.
class StyleSheet {
public:
    using tRules = std::map<qor::symbol, std::vector<StyleRule>>;
    using tRuleRefs = std::vector<const StyleRule*>;

    /// How much matching the sheet did; a lookup that bypasses the cache shows here.
    struct tStats {
        std::uint64_t cacheFills = 0; ///< cache entries made
        std::uint64_t ruleTests = 0;  ///< rules tried by lookups
    };

    /// Why a sheet could not be used: its file, and the reason.
    struct tLoadFailure {
        std::string file;
        std::string reason;
    };

    explicit StyleSheet(ManagerContainer& container);
    /// Copies the container and the rules; the cache and the file set start empty, since the
    /// cache points into the rules it was made from.
    StyleSheet(const StyleSheet& other);
    StyleSheet& operator=(const StyleSheet&) = delete;
    ~StyleSheet();

    /// Reads the text. Rules replace the current ones only when the text gives some; errors
    /// are logged. The cache is emptied in every case.
    void createDirect(const GP::CharSequence<char>& text);
    /// Reads the named sheet of the skin; as `createDirect`, and the file set becomes the
    /// imported names. A missing or unreadable sheet, or one that gives no rules, keeps the rules
    /// and tells why.
    std::optional<tLoadFailure> load(const GP::CharSequence<char>& name);

    void transferParsedRules(const StyleParser2& parser);
    void insertRulesIntoTemporary(const std::vector<Selector>& selectors, const Property& property);

    /// The rules of the property that can match the widget (all but attribute and state tests).
    [[nodiscard]] const tRuleRefs& getPropertyCache(const Widget& widget, const qor::symbol& name) const;
    /// Those of them that match with their attribute tests; states are not tested.
    [[nodiscard]] tRuleRefs collectPropertyRules(const Widget& widget, const qor::symbol& name) const;
    /// The first rule that matches the widget in its current state, or null.
    [[nodiscard]] const StyleRule* findRule(const Widget& widget, const qor::symbol& name) const;
    /// Forgets the widget's cached rules.
    void removeFromCache(const Widget& widget);

    [[nodiscard]] const tRules& getRules() const { return m_rules; }
    [[nodiscard]] const std::set<std::string>& getFiles() const { return m_files; }
    [[nodiscard]] const tStats& getStats() const { return m_stats; }
    [[nodiscard]] ManagerContainer& getContainer() const { return *m_pContainer; }

private:
    /// Per property, the pairs by descending specificity, equal ones in insertion order.
    using tTemporary = std::map<qor::symbol, std::multimap<std::uint32_t, StyleRule, std::greater<>>>;
    using tCache = std::unordered_map<const Widget*, std::map<qor::symbol, tRuleRefs>>;

    void transferRule(const std::vector<Selector>& selectors, const std::vector<Property>& properties);
    void replaceRulesFrom(const StyleParser2& parser, bool read);
    void clearCache();

    ManagerContainer* m_pContainer;
    /// Its parsers' imports come from the skin, their messages go to the log.
    ContainerStyleSheetSource m_source;
    tRules m_rules;
    tTemporary m_temporary;
    std::set<std::string> m_files;
    mutable tCache m_cache;
    mutable tStats m_stats;
};

} // namespace Qor::PXL
