/*
 * Parses a mountinfo table into MountEntry values. The text is cut into lines and each line into
 * space-separated fields, picked by position and by their place relative to the "-" separator.
 * Mount point, type and source have kernel octal escapes decoded. A line lacking fields or with a
 * bad id is dropped.
 */
#include "platform/sys/MountTable.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace platform::sys {
namespace {

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

std::string unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Needs a backslash followed by three octal digits: "\040" gives (0<<6)|(4<<3)|0 = 32, a
        // space; a shorter or non-octal sequence is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ')
            ++pos;
        // Runs of spaces yield no empty fields.
        if (pos > start)
            fields.push_back(line.substr(start, pos - start));
    }
    return fields;
}

std::optional<MountEntry> parseLine(std::string_view line)
{
    // id parent major:minor root mount-point options [optional...] - type source super-options
    const auto fields = splitFields(line);
    // The first six fields are fixed, so the search for "-" starts after them; optional fields lie
    // in between.
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-")
        ++separator;
    // Both the type and the source must follow the separator, or the line is skipped.
    if (separator + 2 >= fields.size())
        return std::nullopt;
    MountEntry entry;
    // The id must be all digits and fit in 32 bits; trailing text or overflow drops the line.
    const auto [end, error] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), entry.id);
    if (error != std::errc{} || end != fields[0].data() + fields[0].size())
        return std::nullopt;
    entry.mountPoint = unescape(fields[4]);
    entry.options = std::string(fields[5]);
    entry.fsType = unescape(fields[separator + 1]);
    entry.source = unescape(fields[separator + 2]);
    return entry;
}

} // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text)
{
    std::vector<MountEntry> entries;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        if (auto entry = parseLine(line))
            entries.push_back(std::move(*entry));
        // A last line without a newline is still parsed.
        if (newline == std::string_view::npos)
            break;
        text.remove_prefix(newline + 1);
    }
    return entries;
}

std::optional<std::vector<MountEntry>> readMountTable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return parseMountInfo(text.str());
}

} // namespace platform::sys
