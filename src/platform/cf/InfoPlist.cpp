/*
 * Turns an XML property list into the string entries of its top dictionary. parseInfoPlist first
 * rejects oversized or deeply nested text, then parses it with Boost.PropertyTree and pairs each
 * key element with the element right after it.
 */
#include "platform/cf/InfoPlist.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace platform::cf {

namespace {

constexpr int kMaxDepth = 64;

/// The XML parser recurses once per element level; a hostile file must not exhaust the stack.
bool nestingIsShallow(std::string_view xml)
{
    int depth = 0;
    // '<' followed by '/' closes a level, "<?" and "<!" are skipped, and any other '<' opens one;
    // "<plist><dict>" reaches depth 2. Stopping one short of the end keeps xml[i + 1] in range.
    for (std::size_t i = 0; i + 1 < xml.size(); ++i) {
        if (xml[i] != '<')
            continue;
        const char next = xml[i + 1];
        if (next == '/') {
            --depth;
        } else if (next != '?' && next != '!') {
            if (++depth > kMaxDepth)
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::map<std::string, std::string>> parseInfoPlist(std::string_view xml)
{
    if (xml.size() > kMaxInfoPlistSize || !nestingIsShallow(xml))
        return std::nullopt;
    boost::property_tree::ptree tree;
    try {
        std::istringstream in{std::string(xml)};
        // read_xml throws a ptree_error subtype on malformed XML. no_comments keeps comment nodes
        // from standing between a key and its value.
        boost::property_tree::read_xml(in, tree, boost::property_tree::xml_parser::no_comments);
    } catch (const boost::property_tree::ptree_error&) {
        return std::nullopt;
    }
    const auto plist = tree.get_child_optional("plist");
    if (!plist)
        return std::nullopt;
    const auto dict = plist->get_child_optional("dict");
    if (!dict)
        return std::nullopt;
    std::map<std::string, std::string> entries;
    std::optional<std::string> key;
    // Children come in document order. A key waits for the next element: a string stores the pair,
    // any other element discards it, and a later key replaces an unused one. Example:
    // <key>A</key><integer>1</integer><string>x</string> stores nothing.
    for (const auto& [name, child] : *dict) {
        if (name == "<xmlattr>")
            continue;
        if (name == "key") {
            key = child.data();
            continue;
        }
        if (key && name == "string")
            entries[*key] = child.data();
        key.reset();
    }
    return entries;
}

} // namespace platform::cf
