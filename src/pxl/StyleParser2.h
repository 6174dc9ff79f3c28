#pragma once

#include "pxl/AttibuteSelector.h"
#include "pxl/Property.h"
#include "pxl/FileIdentity.h"
#include "pxl/Selector.h"
#include "pxl/StyleMessageLimit.h"
#include "pxl/StyleSheetSource.h"

#include "gp/CharSequence.h"
#include "gp/Stream.h"
#include "gp/symbol.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Qor::PXL {

/// Turns style-sheet text into rules, with its constants, imports and errors. One parser
/// serves one load: a text and everything it imports. Imports are read only through the owner
/// source; without one they fail. A file is read at most once per load, whatever names it goes
/// by, and a name that failed stays failed, so a load's work is linear in its files; its
/// messages are recorded once each, up to a limit, then counted.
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

    // The texts of the selector records are views into the text being read: they are copied
    // only into the rule a selector ends up in.
    struct tAttrSelector {
        qor::symbol name;
        AttibuteSelector::eRule op = AttibuteSelector::eIgnored;
        std::string_view value;
    };
    struct tStateSelector {
        bool negated = false;
        qor::symbol state;
    };
    struct tSimpleSelector {
        std::string_view type;
        std::string_view argument;
        std::string_view styleClass;
        std::string_view id;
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

    /// How deep imports may nest; a deeper one fails like a missing sheet.
    static constexpr std::size_t s_maxImportDepth = 16;

    /// The owner is not owned and may be null.
    explicit StyleParser2(StyleSheetSource* owner = nullptr) : m_pOwner(owner) {}
    StyleParser2(const StyleParser2&) = delete;
    StyleParser2& operator=(const StyleParser2&) = delete;

    /// Each read is true when the reader reached the end of the text, also when it reported
    /// errors; false when the text could not be read whole or has a UTF-16 or UTF-32 mark.
    bool processFile(const boost::filesystem::path& path);
    /// Errors of a text read first are recorded under its name. The identity, when given, keeps
    /// the file from being imported into itself.
    bool processStream(GP::Stream& stream, const std::string& name,
                       std::optional<FileIdentity> identity = std::nullopt);
    void checkBOM(const std::vector<std::uint8_t>& buffer);
    bool processBuffer(const std::vector<std::uint8_t>& buffer, const std::string& name);
    /// No byte-order mark is looked for.
    bool processString(const std::string& text);
    /// The text up to its first NUL.
    bool processString(GP::CharSequence<char> text);

    // Called by the grammar while it reads.
    void processImport(std::uint32_t line, const std::string& name);
    void addConstant(std::uint32_t line, const tConstant& constant);
    [[nodiscard]] tPropertyValue getConstValue(const std::string& name, std::uint32_t line);
    void addRule(tRule rule);
    /// Against the file being read.
    void addErrorMessage(std::uint32_t line, std::string text);
    void addErrorMessage(const std::string& file, std::uint32_t line, std::string text);
    /// "PARSER ERROR at line <line>: " and the text, the form of every message of a text.
    [[nodiscard]] static std::string lineMessage(std::uint32_t line, std::string_view text);

    [[nodiscard]] const std::vector<tRule>& getRules() const { return m_rules; }
    [[nodiscard]] const std::map<std::string, tPropertyValue>& getConstants() const { return m_constants; }
    [[nodiscard]] const tErrors& getErrors() const { return m_errors; }
    [[nodiscard]] eEncoding getEncoding() const { return m_encoding; }
    [[nodiscard]] const std::set<std::string>& getImported() const { return m_imported; }
    /// Texts run through the grammar in this load, imports included.
    [[nodiscard]] std::size_t getTextsRead() const { return m_textsRead; }
    /// Messages left out past the limit.
    [[nodiscard]] std::size_t getSuppressedMessages() const { return m_messageLimit.getSuppressed(); }

private:
    bool readText(const char* first, const char* last, const std::string& sourceName);
    /// Whether the owner may be asked for the named sheet.
    [[nodiscard]] bool mayImport(const std::string& name) const;

    StyleSheetSource* m_pOwner = nullptr;
    std::vector<tRule> m_rules;
    std::map<std::string, tPropertyValue> m_constants;
    tErrors m_errors;
    /// The file the last error went to: errors come in runs of one file.
    tErrors::iterator m_lastErrorFile = m_errors.end();
    eEncoding m_encoding = eNone;
    boost::filesystem::path m_path;
    std::set<std::string> m_imported;
    /// Names whose import failed; they are not tried again in this load.
    std::set<std::string> m_failed;
    std::set<FileIdentity> m_readFiles;
    StyleMessageLimit m_messageLimit;
    std::size_t m_importDepth = 0;
    std::size_t m_readDepth = 0;
    std::size_t m_textsRead = 0;
};

} // namespace Qor::PXL
