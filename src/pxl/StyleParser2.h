#pragma once

#include "pxl/AttibuteSelector.h"
#include "pxl/Property.h"
#include "pxl/Selector.h"

#include "gp/CharSequence.h"
#include "gp/symbol.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Qor::PXL {

/// Turns style-sheet text into rules, with its constants, imports and errors. One parser
/// serves one load: a text and everything it imports.
class StyleParser2 {
public:
    enum eEncoding : std::uint32_t {
        eNone = 0,
        eUTF8 = 1,
        eUTF16BE = 2,
        eUTF16LE = 3,
        eUTF32BE = 4,
        eUTF32LE = 5,
    };

    struct tAttrSelector {
        qor::symbol name;
        AttibuteSelector::eRule op = AttibuteSelector::eIgnored;
        std::string value;
    };
    struct tStateSelector {
        bool negated = false;
        qor::symbol state;
    };
    struct tSimpleSelector {
        std::string type;
        std::string argument;
        std::string styleClass;
        std::string id;
        std::vector<tStateSelector> states;
        std::vector<tAttrSelector> attributes;
        /// The relation written before this compound: "::" (true) or whitespace.
        bool direct = false;
    };
    struct tPropertyValue {
        PropertyValue value;
        Property::eUnit unit = Property::eNone;
    };
    struct tConstant {
        std::string name;
        tPropertyValue value;
    };
    struct tRule {
        std::vector<Selector> selectors;
        std::vector<Property> properties;
        std::uint32_t line = 0;
    };

    /// Per file, the errors by line, in the order they were found within a line.
    using tErrors = std::map<std::string, std::multimap<std::uint32_t, std::string>>;

    /// The source name of texts given as strings.
    static constexpr const char* s_stringSourceName = "(StyleParser2::processString)";

    StyleParser2() = default;
    StyleParser2(const StyleParser2&) = delete;
    StyleParser2& operator=(const StyleParser2&) = delete;

    /// True when the reader reached the end of the text; errors inside it do not fail it.
    bool processString(const std::string& text);
    /// The text up to its first NUL.
    bool processString(GP::CharSequence<char> text);

    // Called by the grammar while it reads.
    void processImport(std::uint32_t line, const std::string& name);
    void addConstant(std::uint32_t line, const tConstant& constant);
    [[nodiscard]] tPropertyValue getConstValue(const std::string& name, std::uint32_t line);
    void addRule(const tRule& rule);
    /// Against the file being read.
    void addErrorMessage(std::uint32_t line, const std::string& text);
    void addErrorMessage(const std::string& file, std::uint32_t line, const std::string& text);

    [[nodiscard]] const std::vector<tRule>& getRules() const { return m_rules; }
    [[nodiscard]] const std::map<std::string, tPropertyValue>& getConstants() const { return m_constants; }
    [[nodiscard]] const tErrors& getErrors() const { return m_errors; }
    [[nodiscard]] eEncoding getEncoding() const { return m_encoding; }
    [[nodiscard]] const std::set<std::string>& getImported() const { return m_imported; }

private:
    bool readText(const char* first, const char* last, const std::string& sourceName);

    std::vector<tRule> m_rules;
    std::map<std::string, tPropertyValue> m_constants;
    tErrors m_errors;
    eEncoding m_encoding = eNone;
    boost::filesystem::path m_path;
    std::set<std::string> m_imported;
};

} // namespace Qor::PXL
