/*
 * Crops UTF-8 text to a width in the mode set on the cropper, measuring only through the caller's
 * two callbacks, which Measure wraps. cropString cleans the input once and dispatches; most modes
 * return the text whole when it already fits. The append, prepend, middle and path modes cut
 * characters and place insertText, cutting at boundaries found by nextChar, prevChar,
 * Measure::charPos or, for paths, at '/'. The shrink modes apply ever harsher rewrites in turn and
 * return the first that fits, cutting at charPos when none does; the third first tries the
 * configured abbreviations, then falls back to the second.
 */
#include "gp/StringCropper.h"

#include "gp/FileNameAliases.h"
#include "gp/StringUtil.h"
#include "gp/Utf8Iterator.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Qor::GP {
namespace {

// Byte positions of the character boundaries of valid UTF-8 text, stepped with the shared walker.
std::size_t nextChar(const std::string& s, std::size_t pos)
{
    // At or past the end it stays at the end, so stepping loops stop there.
    if (pos >= s.size())
        return s.size();
    const char* b = s.data();
    Utf8ToUtf32Iterator it(b + pos, b, b + s.size());
    ++it;
    return static_cast<std::size_t>(it.base() - b);
}

std::size_t prevChar(const std::string& s, std::size_t pos)
{
    if (pos == 0)
        return 0;
    const char* b = s.data();
    Utf8ToUtf32Iterator it(b + pos, b, b + s.size());
    --it;
    return static_cast<std::size_t>(it.base() - b);
}

// A byte of the form 10xxxxxx lies inside a multi-byte character and never starts one.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t charCount(const std::string& s)
{
    std::size_t n = 0;
    // Counts code points, not bytes: 'é' counts 1 though it takes 2 bytes.
    for (auto it = Utf8CodePoints(s).begin(), end = Utf8CodePoints(s).end(); it != end; ++it)
        ++n;
    return n;
}

// ASCII only: each byte of a multi-byte character fails it, so a filter by it drops such
// characters whole.
bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

/// Measures through the caller's callbacks, keeping every answer inside the text and on a
/// character boundary whatever the callback returns.
class Measure {
public:
    Measure(const StringCropper::WidthOf& widthOf, const StringCropper::CharPos& charPos, int maxWidth)
        : m_widthOf(widthOf), m_charPos(charPos), m_maxWidth(maxWidth)
    {
    }

    int width(const std::string& s) const { return m_widthOf(s.c_str()); }
    bool fits(const std::string& s) const { return width(s) <= m_maxWidth; }

    std::size_t charPos(const std::string& s, int width) const
    {
        const int n = m_charPos(s.c_str(), width);
        // The callback's answer is clamped to 0..size, then moved back off continuation bytes: for
        // 'é' (two bytes) an answer of 1 becomes 0.
        std::size_t pos = n <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), s.size());
        while (pos > 0 && pos < s.size() && isContinuation(s[pos]))
            --pos;
        return pos;
    }

private:
    // Held by reference: the callbacks must outlive the Measure, which lives only for one mode's
    // call.
    const StringCropper::WidthOf& m_widthOf;
    const StringCropper::CharPos& m_charPos;
    int m_maxWidth;
};

std::string removeIf(const std::string& s, std::size_t from, const std::function<bool(char)>& drop)
{
    // The first `from` bytes stay whatever they are; the test is per byte.
    std::string out = s.substr(0, from);
    for (std::size_t i = from; i < s.size(); ++i)
        if (!drop(s[i]))
            out += s[i];
    return out;
}

// Per byte: 'bookkeeper' becomes 'bokeper'.
std::string collapseRuns(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (out.empty() || out.back() != c)
            out += c;
    return out;
}

// Every occurrence of `pair` that starts after the first byte goes, both letters.
std::string removePairAfterFirst(const std::string& s, const char* pair)
{
    // With 'ei', 'eieio' keeps its leading 'e', keeps 'ie' which is not the pair, then drops 'ei':
    // 'eio'.
    std::string out = s.substr(0, 1);
    for (std::size_t i = 1; i < s.size();) {
        if (i + 1 < s.size() && s[i] == pair[0] && s[i + 1] == pair[1]) {
            i += 2;
        } else {
            out += s[i];
            ++i;
        }
    }
    return out;
}

std::string join(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words)
        out += w;
    return out;
}

// The end of a match of `key` found at `pos` by the case-blind search: as many characters as
// the key has, which need not be as many bytes.
std::size_t matchEnd(const std::string& s, std::size_t pos, const std::string& key)
{
    std::size_t end = pos;
    for (std::size_t n = charCount(key); n > 0 && end < s.size(); --n)
        end = nextChar(s, end);
    return end;
}

} // namespace

bool StringCropper::AbbreviationCompare::operator()(const std::string& a, const std::string& b) const
{
    // Two empty keys compare equal; an empty key sorts after any other.
    if (a.empty() || b.empty())
        return !a.empty() && b.empty();
    if (a.size() != b.size())
        return a.size() > b.size();
    // memcmp compares bytes as unsigned, so equal-length keys order by byte value.
    return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

std::string StringCropper::cropString(const CharSequence<char>& text, int maxWidth, const WidthOf& widthOf,
                                      const CharPos& charPos) const
{
    // A copy: the measures read C strings, and the sequence need not end in a NUL.
    const std::string s = StringUtil::fromUTF_filter(text.str());
    // No mode reached from here ever sees an empty text.
    if (s.empty())
        return {};
    switch (cropMode) {
    case eCropAppend:
        return cropStringAppend(s, widthOf, charPos, maxWidth);
    case eCropPrepend:
        return cropStringPrepend(s, widthOf, charPos, maxWidth);
    case eCropPath:
    // Both path modes share one routine, which checks cropMode itself for the alias step.
    case eCropPathWithAliases:
        return cropStringPath(s, widthOf, charPos, maxWidth);
    case eCropShrink:
        return cropStringShrink(s, widthOf, charPos, maxWidth);
    case eCropShrink2:
        return cropStringShrink2(s, widthOf, charPos, maxWidth);
    case eCropShrink3:
        return cropStringShrink3(s, widthOf, charPos, maxWidth);
    case eCropMiddle:
        return cropStringMiddle(s, widthOf, charPos, maxWidth);
    case eCropMiddle2:
        return cropStringMiddle2(s, widthOf, charPos, maxWidth);
    // eCropNone and any value outside the enum give the cleaned text uncut.
    default:
        return s;
    }
}

std::string StringCropper::cropStringAppend(const std::string& text, const WidthOf& widthOf, const CharPos& charPos,
                                            int maxWidth) const
{
    const Measure m(widthOf, charPos, maxWidth);
    if (m.fits(text))
        return text;
    const std::string ins = StringUtil::fromUTF_filter(insertText);
    int insWidth = m.width(ins);
    // An insert wider than the whole box is dropped, and the text is only cut.
    if (insWidth > maxWidth)
        insWidth = 0;
    const std::size_t n = m.charPos(text, maxWidth - insWidth);
    if (insWidth == 0)
        return text.substr(0, n);

    // At one unit per character, 'abcdefg' into 5 with a one-unit insert '…': n is charPos of 4,
    // so 'abcd'; 'abcd…' is 5 and fits, nothing shrinks, and growing stops as 'abcde…' is 6,
    // giving 'abcd…'.
    std::size_t c = n;
    bool shrunk = false;
    // At n of 0 nothing fits before the insert, so only growing is tried.
    if (n > 0) {
        // The joined text is measured as a whole each time; if c reaches 0 only the insert is
        // left.
        while (c > 0 && !m.fits(text.substr(0, c) + ins)) {
            c = prevChar(text, c);
            shrunk = true;
        }
    }
    // Growing only when nothing shrank keeps the two loops from undoing each other.
    if (!shrunk) {
        while (c < text.size()) {
            const std::size_t next = nextChar(text, c);
            if (!m.fits(text.substr(0, next) + ins))
                break;
            c = next;
        }
    }
    return text.substr(0, c) + ins;
}

std::string StringCropper::cropStringPrepend(const std::string& text, const WidthOf& widthOf,
                                             const CharPos& charPos, int maxWidth) const
{
    const Measure m(widthOf, charPos, maxWidth);
    const int w = m.width(text);
    if (w <= maxWidth)
        return text;
    const std::string ins = StringUtil::fromUTF_filter(insertText);
    int insWidth = m.width(ins);
    if (insWidth > maxWidth)
        insWidth = 0;
    // At one unit per character, 'abcdefg' into 5 with a one-unit '…': charPos of 1 gives c 1;
    // '…bcdefg' (7) and '…cdefg' (6) do not fit, so the loop below steps on to '…defg' (5).
    std::size_t c = m.charPos(text, std::max(0, w - maxWidth - insWidth));
    // Without the inserted text the rest must fit as well: dropping W - maxWidth of width by
    // charPos alone can leave a character too many.
    const std::string prefix = insWidth == 0 ? std::string() : ins;
    while (c < text.size() && !m.fits(prefix + text.substr(c)))
        c = nextChar(text, c);
    // If every character went, only the insert, or nothing, remains.
    return prefix + text.substr(c);
}

std::string StringCropper::cropStringPath(const std::string& text, const WidthOf& widthOf, const CharPos& charPos,
                                          int maxWidth) const
{
    const Measure m(widthOf, charPos, maxWidth);
    std::string s = text;
    if (cropMode == eCropPathWithAliases) {
        DETAIL::initFileNameAliasMap();
        // The longest folder that is a whole-folder prefix of the text wins.
        const std::string* bestKey = nullptr;
        const std::string* bestAlias = nullptr;
        for (const auto& [folder, alias] : DETAIL::s_mapSymbolicFolders) {
            if (folder.empty() || folder.size() > s.size() || s.compare(0, folder.size(), folder) != 0)
                continue;
            // Whole folders only: '/usr/lo' matches '/usr/local/bin' by bytes but is skipped,
            // since 'c' follows it, not '/'.
            if (s.size() != folder.size() && s[folder.size()] != '/')
                continue;
            // AbbreviationCompare ranks the longer folder first, so the longest match wins.
            if (bestKey == nullptr || AbbreviationCompare{}(folder, *bestKey)) {
                bestKey = &folder;
                bestAlias = &alias;
            }
        }
        if (bestKey != nullptr)
            s = StringUtil::fromUTF_filter(*bestAlias) + s.substr(bestKey->size());
    }
    if (m.fits(s))
        return s;
    const std::string ins = StringUtil::fromUTF_filter(insertText);
    if (m.width(ins) > maxWidth)
        return cropStringPrepend(s, widthOf, charPos, maxWidth);

    std::size_t first = s.find('/');
    std::size_t last = s.rfind('/');
    if (first == std::string::npos)
        return cropStringPrepend(s, widthOf, charPos, maxWidth);
    // A trailing '/' is no split point: in 'a/b/c/' the last one used is at 3, so 'c/' stays
    // whole.
    if (last == s.size() - 1)
        last = last == 0 ? std::string::npos : s.rfind('/', last - 1);
    // With one usable '/' there is no middle to replace.
    if (last == std::string::npos || first == last)
        return cropStringPrepend(s, widthOf, charPos, maxWidth);

    // Keeps the text up to and with the first '/', then the insert, then the text from the last
    // '/' on.
    const auto build = [&] { return s.substr(0, first + 1) + ins + s.substr(last); };
    std::string candidate = build();
    if (!m.fits(candidate))
        return cropStringPrepend(s, widthOf, charPos, maxWidth);

    // For '/usr/local/share/doc/file' the first candidate is '/…/file'; while each stays under the
    // threshold it widens to '/…/doc/file', '/usr/…/doc/file', '/usr/…/share/doc/file', then first
    // meets last and that last candidate is returned.
    const int threshold = maxWidth - 10;
    std::string best = candidate;
    bool tailTurn = true;
    // Each round opens one more folder, alternating from the tail end; growth stops once a
    // candidate reaches 10 below the box.
    while (m.width(candidate) < threshold) {
        best = candidate;
        if (tailTurn)
            last = s.rfind('/', last - 1);
        else
            first = s.find('/', first + 1);
        tailTurn = !tailTurn;
        if (first == std::string::npos || last == std::string::npos || first >= last)
            return best;
        candidate = build();
        if (!m.fits(candidate))
            return best;
    }
    // Reached only when the candidate came to the threshold; it was already checked to fit.
    return candidate;
}

std::string StringCropper::cropStringShrink(const std::string& text, const WidthOf& widthOf, const CharPos& charPos,
                                            int maxWidth) const
{
    if (maxWidth < 1)
        return {};
    const Measure m(widthOf, charPos, maxWidth);
    std::string s = text;
    if (m.fits(s))
        return s;
    // Each step works on the previous one's result and returns as soon as it fits.
    s = removeIf(s, 0, [](char c) { return c == ' '; });
    if (m.fits(s))
        return s;
    // This also drops every non-ASCII byte, so from here the text is ASCII and byte-wise steps
    // cannot split a character.
    s = removeIf(s, 0, [](char c) { return !isAsciiAlnum(c); });
    if (m.fits(s))
        return s;
    s = collapseRuns(s);
    if (m.fits(s))
        return s;
    for (const char* pair : {"ei", "ie", "ou", "ue"}) {
        s = removePairAfterFirst(s, pair);
        if (m.fits(s))
            return s;
    }
    // Only lower-case vowels after the first byte, in this order: 'Hello World' becomes
    // 'HelloWorld', then 'HeloWorld', then 'HloWorld' and 'HlWrld'.
    for (char vowel : std::string("eaiou")) {
        s = removeIf(s, 1, [vowel](char c) { return c == vowel; });
        if (m.fits(s))
            return s;
    }
    // Nothing fitted: the shrunk text is cut at the box.
    return s.substr(0, m.charPos(s, maxWidth));
}

std::string StringCropper::cropStringShrink2(const std::string& text, const WidthOf& widthOf,
                                             const CharPos& charPos, int maxWidth) const
{
    const int limit = std::max(maxWidth, 0);
    const Measure m(widthOf, charPos, limit);
    if (m.fits(text))
        return text;

    std::vector<std::string> words;
    for (std::size_t pos = 0; pos < text.size();) {
        // Runs of spaces give no empty words; the spaces themselves are not kept.
        const std::size_t space = std::min(text.find(' ', pos), text.size());
        if (space > pos)
            words.push_back(text.substr(pos, space - pos));
        pos = space + 1;
    }
    // Each word loses punctuation and non-ASCII bytes and starts upper-case, so the joined words
    // read without spaces: 'hello big world' gives 'HelloBigWorld'.
    for (auto& w : words) {
        w = removeIf(w, 0, [](char c) { return !isAsciiAlnum(c); });
        if (!w.empty() && w[0] >= 'a' && w[0] <= 'z')
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
    }
    std::string s = join(words);
    if (m.fits(s))
        return s;
    for (auto& w : words)
        w = collapseRuns(w);
    s = join(words);
    if (m.fits(s))
        return s;
    // Each vowel goes from every word but its first byte; 'HeloBigWorld' ends as 'HlBgWrld'.
    for (char vowel : std::string("eaiou")) {
        for (auto& w : words)
            w = removeIf(w, 1, [vowel](char c) { return c == vowel; });
        s = join(words);
        if (m.fits(s))
            return s;
    }
    // Words with a digit keep their length; the rest are cut to 5, then 4, 3 and 2 bytes, which
    // are ASCII here.
    for (std::size_t k : {5u, 4u, 3u, 2u}) {
        for (auto& w : words)
            if (std::none_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; }) && w.size() > k)
                w.resize(k);
        s = join(words);
        if (m.fits(s))
            return s;
    }
    return s.substr(0, m.charPos(s, limit));
}

std::string StringCropper::cropStringShrink3(const std::string& text, const WidthOf& widthOf,
                                             const CharPos& charPos, int maxWidth) const
{
    const Measure m(widthOf, charPos, std::max(maxWidth, 0));
    if (m.fits(text))
        return text;
    std::string s = text;
    // Abbreviations apply in the map's order, longest keys first, each everywhere before the next,
    // with a fit test after every single replacement.
    for (const auto& [rawKey, rawAbbreviation] : abbreviations) {
        // An empty key matches everywhere and would never stop.
        const std::string key = StringUtil::fromUTF_filter(rawKey);
        if (key.empty())
            continue;
        const std::string abbreviation = StringUtil::fromUTF_filter(rawAbbreviation);
        for (std::size_t pos = StringUtil::findPosOfSubStringNoCase(s, key, 0); pos != std::string::npos;
             pos = StringUtil::findPosOfSubStringNoCase(s, key, pos + abbreviation.size())) {
            // The match spans as many characters as the key, since upper-casing can change a
            // character's byte count.
            s.replace(pos, matchEnd(s, pos, key) - pos, abbreviation);
            if (m.fits(s))
                return s;
        }
    }
    // The partly abbreviated text then goes through Shrink2's word steps, with the caller's width.
    return cropStringShrink2(s, widthOf, charPos, maxWidth);
}

std::string StringCropper::cropStringMiddle(const std::string& text, const WidthOf& widthOf,
                                            const CharPos& charPos, int maxWidth) const
{
    const Measure m(widthOf, charPos, maxWidth);
    const int w = m.width(text);
    if (w <= maxWidth)
        return text;
    const std::string ins = StringUtil::fromUTF_filter(insertText);
    const int insWidth = m.width(ins);
    if (insWidth > maxWidth)
        return cropStringAppend(text, widthOf, charPos, maxWidth);
    // At one unit per character, 'abcdefghij' (10) into 7 with a one-unit insert: the head is
    // 'abc', the tail starts at 6 and 'abc…ghij' (8) fails, so it steps to 7, giving 'abc…hij'.
    const std::string head = text.substr(0, m.charPos(text, (maxWidth - insWidth) / 2));
    // Never before the head's end, so head and tail do not overlap.
    std::size_t tailStart = std::max(head.size(), m.charPos(text, std::max(0, w - (insWidth + maxWidth) / 2)));
    while (tailStart < text.size() && !m.fits(head + ins + text.substr(tailStart)))
        tailStart = nextChar(text, tailStart);
    return head + ins + text.substr(tailStart);
}

std::string StringCropper::cropStringMiddle2(const std::string& text, const WidthOf& widthOf,
                                             const CharPos& charPos, int maxWidth) const
{
    const int limit = std::max(maxWidth, 0);
    const Measure m(widthOf, charPos, limit);
    const int w = m.width(text);
    if (w <= limit)
        return text;

    const std::size_t n = charCount(text);
    // h and t are the characters filling half the box from each end; the widths asked are at least
    // 1.
    const std::size_t h = charCount(text.substr(0, m.charPos(text, std::max(limit / 2, 1))));
    const std::size_t t = charCount(text.substr(m.charPos(text, std::max(w - limit / 2, 1))));
    // The tail keeps at least four characters, or t if more; a text of four or fewer goes wholly
    // to the tail.
    const std::size_t split = std::min(h, n - std::min(n, std::max<std::size_t>(t, 4)));

    std::size_t splitByte = 0;
    for (std::size_t i = 0; i < split; ++i)
        splitByte = nextChar(text, splitByte);
    std::string head = text.substr(0, splitByte);
    std::string tail = text.substr(splitByte);
    std::string ins = StringUtil::fromUTF_filter(insertText);
    std::size_t headChars = split, tailChars = n - split, insChars = charCount(ins);

    // At one unit per character, 'abcdefghijkl' into 8 with '...': head 'abcd', tail 'efghijkl';
    // the tail loses its front down to 'ijkl', the head drops to 'abc', the insert to '..', the
    // head to 'ab', giving 'ab..ijkl'.
    while (!m.fits(head + ins + tail)) {
        const std::size_t c = headChars + tailChars;
        const std::size_t k = insChars;
        // With head, tail and insert all empty the loop ends, fitting or not.
        if (c + k == 0)
            break;
        // The insert shrinks from its end once the text left is short beside it: three or more
        // insert characters with fewer than 8 text ones, two with fewer than 4, one with 2 or
        // fewer.
        if ((k >= 3 && c < 8) || (k >= 2 && c < 4) || (k >= 1 && c <= 2)) {
            ins.resize(prevChar(ins, ins.size()));
            --insChars;
        } else if ((headChars >= tailChars && headChars > 0) || (tailChars <= 4 && headChars > 0)) {
            head.resize(prevChar(head, head.size()));
            --headChars;
        } else {
            tail.erase(0, nextChar(tail, 0));
            --tailChars;
        }
    }
    // Spaces beside the insert are trimmed after the loop, from the head's end and the tail's
    // start.
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    const auto lead = tail.find_first_not_of(' ');
    tail.erase(0, lead == std::string::npos ? tail.size() : lead);
    return head + ins + tail;
}

} // namespace Qor::GP
