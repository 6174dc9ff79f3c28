/*
 * Drives the loading of style sheets. Files, streams and strings become a character range that a
 * StyleGrammar reads, and the grammar calls back here for constants, imports, rules and errors.
 * Errors are formatted, filtered through the message limit, logged through the owner and kept by
 * file and line. Imports open through the owner, are confined by mayImport, and save and restore
 * the current path and encoding around a nested processStream. m_imported, m_failed and
 * m_readFiles catch repeated and cyclic imports.
 */
#include "pxl/StyleParser2.h"

#include "pxl/StyleGrammar.h"

#include "gp/FileStream.h"

#include <boost/filesystem/path.hpp>

#include <charconv>
#include <cstring>
#include <utility>

namespace Qor::PXL {

bool StyleParser2::processFile(const boost::filesystem::path& path)
{
    GP::FileStream stream;
    if (!stream.open(path, GP::IStorage::eModeRead))
        return false;
    m_path = path;
    return processStream(stream, path.filename().string());
}

bool StyleParser2::processStream(GP::Stream& stream, const std::string& name, std::optional<FileIdentity> identity)
{
    // When processFile has already set m_path, it is kept; otherwise the stream's name serves for
    // messages.
    if (m_path.empty())
        m_path = name;
    if (identity)
        m_readFiles.insert(*identity);
    // A stream that cannot be read whole fails, rather than being read with a zeroed tail.
    const auto buffer = GP::toStdVectorRaw<std::uint8_t>(stream);
    if (!buffer)
        return false;
    checkBOM(*buffer);
    return processBuffer(*buffer, name);
}

void StyleParser2::checkBOM(const std::vector<std::uint8_t>& buffer)
{
    // The encoding is reset for each buffer; a buffer shorter than four bytes is read as having no
    // mark.
    m_encoding = eNone;
    if (buffer.size() < 4)
        return;
    const std::uint8_t b0 = buffer[0], b1 = buffer[1], b2 = buffer[2], b3 = buffer[3];
    // The FF FE test needs the two bytes after it: when both are zero the mark is UTF-32 LE,
    // otherwise UTF-16 LE.
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF)
        m_encoding = eUTF8;
    else if (b0 == 0xFE && b1 == 0xFF)
        m_encoding = eUTF16BE;
    else if (b0 == 0xFF && b1 == 0xFE)
        m_encoding = b2 == 0 && b3 == 0 ? eUTF32LE : eUTF16LE;
    else if (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF)
        m_encoding = eUTF32BE;
}

bool StyleParser2::processBuffer(const std::vector<std::uint8_t>& buffer, const std::string& name)
{
    // Encodings from eUTF16BE on, in the enum's order, are refused; with a UTF-8 mark, its three
    // bytes are skipped below.
    if (m_encoding >= eUTF16BE) {
        addErrorMessage(0, "Unsupported buffer encoding");
        return false;
    }
    const char* first = reinterpret_cast<const char*>(buffer.data());
    const std::size_t skipped = m_encoding == eUTF8 ? 3 : 0;
    return readText(first + skipped, first + buffer.size(), name);
}

bool StyleParser2::processString(const std::string& text)
{
    return readText(text.data(), text.data() + text.size(), s_stringSourceName);
}

bool StyleParser2::processString(GP::CharSequence<char> text)
{
    // The text ends at its first null byte, if there is one, so trailing nulls are never read.
    const char* end = static_cast<const char*>(std::memchr(text.data(), '\0', text.length()));
    return readText(text.data(), end ? end : text.data() + text.length(), s_stringSourceName);
}

bool StyleParser2::readText(const char* first, const char* last, const std::string& sourceName)
{
    ++m_textsRead;
    // Nested imports enter readText again; the depth lets only the outermost read report the count
    // of suppressed messages.
    ++m_readDepth;
    StyleGrammar grammar(this, sourceName);
    // Success needs the grammar to accept and every character to be consumed; stopping short of
    // last fails.
    const bool read = grammar.parse(first, last) && first == last;
    // The end of the load: the messages past the limit are told as one line.
    if (--m_readDepth == 0 && m_messageLimit.getSuppressed() != 0 && m_pOwner)
        m_pOwner->logMessage("Stylesheet error: " + m_path.string() + ": " +
                             std::to_string(m_messageLimit.getSuppressed()) + " more messages not shown");
    return read;
}

bool StyleParser2::mayImport(const std::string& name) const
{
    // Only through the owner, and never outside its folders, whatever the owner would allow.
    if (!m_pOwner || name.empty() || m_importDepth >= s_maxImportDepth)
        return false;
    const boost::filesystem::path path(name);
    if (path.has_root_path())
        return false;
    // Refuses any «..» component, so a name such as «a/../../b» fails just as a rooted name does.
    for (const auto& component : path) {
        if (component == "..")
            return false;
    }
    return true;
}

void StyleParser2::processImport(std::uint32_t line, const std::string& name)
{
    // While the import is read, m_path names the imported file, so its messages carry that name;
    // the importer's path and encoding are restored at the end.
    const boost::filesystem::path savedPath = std::exchange(m_path, boost::filesystem::path(name));
    const eEncoding savedEncoding = m_encoding;
    const std::string importer = savedPath.string();
    const auto failed = [&] {
        addErrorMessage(importer, line, lineMessage(line, "Failed to import stylesheet ") + name);
    };
    const auto recursive = [&] {
        addErrorMessage(importer, line, lineMessage(line, "recursive import of stylesheet ") + name);
    };
    // A name that failed before fails again at once; a name already in m_imported, being read or
    // read earlier, is reported as recursive.
    if (m_failed.count(name)) {
        failed();
    } else if (!m_imported.insert(name).second) {
        recursive();
    } else {
        bool read = false;
        bool again = false;
        if (mayImport(name)) {
            if (const StyleSheetSource::tSheet sheet = m_pOwner->openStyleSheet(name); sheet.stream) {
                // Another name of a file read already, the text being read among them.
                again = sheet.identity && !m_readFiles.insert(*sheet.identity).second;
                if (!again) {
                    // The depth counts nesting for mayImport's check against s_maxImportDepth.
                    ++m_importDepth;
                    read = processStream(*sheet.stream, name);
                    --m_importDepth;
                }
            }
        }
        if (again) {
            recursive();
        } else if (!read) {
            failed();
            // A failed name moves from m_imported to m_failed, so later imports of it fail without
            // opening it again.
            m_imported.erase(name);
            m_failed.insert(name);
        }
    }
    m_path = savedPath;
    m_encoding = savedEncoding;
}

void StyleParser2::addConstant(std::uint32_t line, const tConstant& constant)
{
    // The first definition of a name wins; a repeat keeps the old value and reports an error.
    if (!m_constants.emplace(constant.name, constant.value).second)
        addErrorMessage(line, lineMessage(line, "constant already defined"));
}

StyleParser2::tPropertyValue StyleParser2::getConstValue(const std::string& name, std::uint32_t line)
{
    if (const auto found = m_constants.find(name); found != m_constants.end())
        return found->second;
    addErrorMessage(line, lineMessage(line, "use of undefined constant ") + name);
    // An undefined constant reads as the int 0 without a unit, so parsing can go on.
    return {std::int32_t{0}, Property::eNone};
}

void StyleParser2::addRule(tRule rule) { m_rules.push_back(std::move(rule)); }

void StyleParser2::addErrorMessage(std::uint32_t line, std::string text)
{
    addErrorMessage(m_path.string(), line, std::move(text));
}

void StyleParser2::addErrorMessage(const std::string& file, std::uint32_t line, std::string text)
{
    const std::string message =
        std::string("Stylesheet error: ").append(file).append(":").append(std::to_string(line)).append(" - ").append(text);
    if (!m_messageLimit.admit(message))
        return;
    // m_lastErrorFile caches the file's map entry, so try_emplace runs only when the file changes.
    if (m_lastErrorFile == m_errors.end() || m_lastErrorFile->first != file)
        m_lastErrorFile = m_errors.try_emplace(file).first;
    if (m_pOwner)
        m_pOwner->logMessage(message);
    // Lines mostly come in order: the hint makes the common insertion constant time, and an
    // equal line still goes after the ones already there.
    auto& lines = m_lastErrorFile->second;
    lines.emplace_hint(lines.end(), line, std::move(text));
}

std::string StyleParser2::lineMessage(std::uint32_t line, std::string_view text)
{
    static constexpr std::string_view prefix = "PARSER ERROR at line ";
    // Ten characters hold any uint32, whose largest value has ten digits.
    char digits[10];
    const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
    std::string message;
    // The 2 is for the «: » between the line number and the text.
    message.reserve(prefix.size() + static_cast<std::size_t>(end - digits) + 2 + text.size());
    message.append(prefix).append(digits, end).append(": ").append(text);
    return message;
}

} // namespace Qor::PXL
