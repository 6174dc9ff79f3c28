#include "pxl/StyleParser2.h"

#include "pxl/StyleGrammar.h"

#include <cstdio>
#include <cstring>

namespace Qor::PXL {

namespace {

std::string lineMessage(std::uint32_t line, const char* text)
{
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "PARSER ERROR at line %u: ", line);
    return prefix + std::string(text);
}

} // namespace

bool StyleParser2::processString(const std::string& text)
{
    return readText(text.data(), text.data() + text.size(), s_stringSourceName);
}

bool StyleParser2::processString(GP::CharSequence<char> text)
{
    const char* end = static_cast<const char*>(std::memchr(text.data(), '\0', text.length()));
    return readText(text.data(), end ? end : text.data() + text.length(), s_stringSourceName);
}

bool StyleParser2::readText(const char* first, const char* last, const std::string& sourceName)
{
    StyleGrammar grammar(this, sourceName);
    return grammar.parse(first, last) && first == last;
}

void StyleParser2::processImport(std::uint32_t line, const std::string& name)
{
    addErrorMessage(line, lineMessage(line, "Failed to import stylesheet ") + name);
}

void StyleParser2::addConstant(std::uint32_t line, const tConstant& constant)
{
    if (!m_constants.emplace(constant.name, constant.value).second)
        addErrorMessage(line, lineMessage(line, "constant already defined"));
}

StyleParser2::tPropertyValue StyleParser2::getConstValue(const std::string& name, std::uint32_t line)
{
    if (const auto found = m_constants.find(name); found != m_constants.end())
        return found->second;
    addErrorMessage(line, lineMessage(line, "use of undefined constant ") + name);
    return {std::int32_t{0}, Property::eNone};
}

void StyleParser2::addRule(const tRule& rule) { m_rules.push_back(rule); }

void StyleParser2::addErrorMessage(std::uint32_t line, const std::string& text)
{
    addErrorMessage(m_path.string(), line, text);
}

void StyleParser2::addErrorMessage(const std::string& file, std::uint32_t line, const std::string& text)
{
    m_errors[file].emplace(line, text);
}

} // namespace Qor::PXL
