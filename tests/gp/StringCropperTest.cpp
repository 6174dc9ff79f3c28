/*
 * Tests StringCropper::cropString in each crop mode against a fixed-width measure where every code
 * point is 10 units wide, so a width of 50 means five characters. A cropper is set up through
 * cropMode, insertText and abbreviations. cropString then takes the text, the maximum width and
 * two callbacks: one measures a text's width, the other gives the byte offset where a width ends.
 * Most cases are table rows checked by expectRows. Other tests cover aliases held in a global
 * folder map, invalid UTF-8, random inputs and an empty callback.
 */
#include "gp/StringCropper.h"

#include "gp/FileNameAliases.h"
#include "gp/StringUtil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Qor::GP::StringCropper;

// A fixed-width measure: every character (code point) is 10 units wide.
int charCount(const char* text)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which is one per code
    // point. The three-byte "…" therefore counts as 1.
    int n = 0;
    for (const char* p = text; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            ++n;
    return n;
}

// For example, "abcd…" is five code points, so 50 units.
const StringCropper::WidthOf kWidthOf = [](const char* text) { return 10 * charCount(text); };

// Returns the byte offset just after the first width/10 code points, so a cut there never splits a
// character. Tracing "äöü…" at width 25: fit is 2. 'ä' and 'ö' each use one fit, 'ü' meets fit 0
// and breaks, and 4 bytes are returned. A negative width gives 0, and a short text gives its whole
// length.
const StringCropper::CharPos kCharPos = [](const char* text, int width) {
    int fit = width <= 0 ? 0 : width / 10;
    int bytes = 0;
    for (const char* p = text; *p; ++p, ++bytes) {
        // Only lead bytes use up fit. The postfix decrement makes the break happen at the first
        // lead byte that no longer fits.
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80 && fit-- == 0)
            break;
    }
    return bytes;
};

// Builds a fresh cropper for each call, with the insert defaulting to "…" (10 units).
std::string crop(int mode, const std::string& text, int maxWidth, const std::string& insert = "…")
{
    StringCropper cropper;
    cropper.cropMode = mode;
    cropper.insertText = insert;
    return cropper.cropString(text, maxWidth, kWidthOf, kCharPos);
}

struct Row {
    const char* text;
    int maxWidth;
    const char* insert;
    const char* expected;
};

void expectRows(int mode, std::initializer_list<Row> rows)
{
    for (const auto& r : rows)
        EXPECT_EQ(crop(mode, r.text, r.maxWidth, r.insert), r.expected)
            << "mode " << mode << " \"" << r.text << "\" width " << r.maxWidth << " insert \"" << r.insert << "\"";
}

// Covers modes -1 to 10, including values outside the named ones. Every mode returns empty and
// fitting texts unchanged, and -1, 0 and 10 also leave an overlong text uncropped.
TEST(StringCropper, EveryModeKeepsEmptyAndFittingTexts)
{
    for (int mode = -1; mode <= 10; ++mode) {
        EXPECT_EQ(crop(mode, "", 50), "") << mode;
        EXPECT_EQ(crop(mode, "fits", 40), "fits") << mode;
    }
    for (int mode : {-1, 0, 10})
        EXPECT_EQ(crop(mode, "much too long", 20), "much too long") << mode;
}

// Width 50 keeps four characters plus the insert, and width 35 leaves room for three characters in
// all, so "ab…". A 100-unit insert cannot fit in 40, so the text is cut without it. Width 10 holds
// only the insert.
TEST(StringCropper, Append)
{
    expectRows(StringCropper::eCropAppend, {
        {"abcdefghij", 50, "…", "abcd…"},
        {"abcdefghij", 35, "…", "ab…"},
        {"abcdefghij", 40, "<<<<<>>>>>", "abcd"},  // insert too wide: left out
        {"abcdefghij", 40, "", "abcd"},
        {"äöüßéèàç", 40, "…", "äöü…"},           // no character is split
        {"abcdefghij", 10, "…", "…"},
    });
}

// Mirrors Append from the end: width 50 gives the insert and four characters, and width 35 gives
// the insert and two.
TEST(StringCropper, PrependNeverExceedsTheWidth)
{
    expectRows(StringCropper::eCropPrepend, {
        {"abcdefghij", 50, "…", "…ghij"},
        {"abcdefghij", 35, "…", "…ij"},
        // Without an insert the rest must fit as well (35 leaves three characters, not four).
        {"abcdefghij", 35, "", "hij"},
        {"abcdefghij", 35, "<<<<<>>>>>", "hij"},
        {"€€€€€€", 30, "…", "…€€"},
    });
}

// The kept characters are split evenly: four at width 50 become 2 + 2, and six at width 70 become
// 3 + 3.
TEST(StringCropper, MiddleKeepsBothEnds)
{
    expectRows(StringCropper::eCropMiddle, {
        {"abcdefghij", 50, "…", "ab…ij"},
        {"abcdefghij", 70, "…", "abc…hij"},
        {"abcdefghij", 40, "<<<<<>>>>>", "abcd"},  // insert too wide: as Append
    });
}

// The tail gets the larger share: width 70 gives a head of 2 and a tail of 4. A 30-unit insert
// does not fit in 20, so only the last two characters remain.
TEST(StringCropper, Middle2LeavesNoSpaceAtTheCutAndShortensTheInsertFirst)
{
    expectRows(StringCropper::eCropMiddle2, {
        {"abcdefghij", 70, "…", "ab…ghij"},
        {"abcdefghij", 20, "...", "ij"},
        // The insert loses its last character while fewer than 8 of the text are left (3 or
        // more inserted), fewer than 4 (2 or more), at most 2 (one): each row is at a bound.
        {"abcdefghijklmnop", 100, "...", "abc...mnop"},
        {"abcdefghijklmnop", 90, "...", "abc..mnop"},
        {"abcdefghijklmnop", 50, "...", "..nop"},
        {"abcdefghijklmnop", 40, "...", ".nop"},
        {"abcdefghijklmnop", 30, "...", ".op"},
        {"abcdefghijklmnop", 20, "...", "op"},
        // The split leaves at least four characters to the tail, so the head gives up "b".
        {"abcde", 40, "", "bcde"},
    });
    // Beyond fitting in 130, checks the bytes on both sides of the insert. The insert's size is
    // its UTF-8 byte length, 3.
    const std::string spaced = crop(StringCropper::eCropMiddle2, "alpha beta gamma delta", 130);
    EXPECT_LE(kWidthOf(spaced.c_str()), 130);
    const auto at = spaced.find("…");
    ASSERT_NE(at, std::string::npos) << spaced;
    EXPECT_NE(spaced[at - 1], ' ') << spaced;
    EXPECT_NE(spaced[at + std::string("…").size()], ' ') << spaced;
}

// Width 200 fits "Users/…/file.txt" (16 characters), and width 300 keeps one more folder on each
// side (28). The wide insert does not fit in 50, so only the last five characters are kept.
TEST(StringCropper, PathKeepsFirstFolderAndFileName)
{
    expectRows(StringCropper::eCropPath, {
        {"Users/al/Documents/Projects/file.txt", 200, "…", "Users/…/file.txt"},
        {"Users/al/Documents/Projects/file.txt", 300, "…", "Users/al/…/Projects/file.txt"},
        {"abcdefghijkl", 50, "…", "…ijkl"},        // no folder: as Prepend
        {"abcdefghij/", 50, "…", "…hij/"},         // the only '/' is the last character
        {"a/bcdefghij/", 50, "…", "…hij/"},
        {"Users/al/file.txt", 50, "<<<<<>>>>>", "e.txt"},
    });
}

// The global alias map and its initialised flag are saved, replaced and then restored, so other
// tests see the original state. The longest matching folder wins ("[Documents]" over "[alice]"),
// and "/home/alicexyz" is left untouched because only whole folders match.
TEST(StringCropper, PathAliasesMatchWholeFoldersLongestFirst)
{
    namespace D = Qor::GP::DETAIL;
    const auto savedMap = D::s_mapSymbolicFolders;
    const bool savedFlag = D::s_bSymbolicFoldersInitialized;
    D::s_mapSymbolicFolders = {
        {"/home/al", "[al]"}, {"/home/alice", "[alice]"}, {"/home/alice/Documents", "[Documents]"}};
    D::s_bSymbolicFoldersInitialized = true;

    expectRows(StringCropper::eCropPathWithAliases, {
        {"/home/alice/Documents/report.txt", 400, "…", "[Documents]/report.txt"},
        {"/home/alice/x", 400, "…", "[alice]/x"},
        {"/home/al/x", 400, "…", "[al]/x"},
        {"/home/alicexyz/x", 400, "…", "/home/alicexyz/x"},
        {"/home/al", 400, "…", "[al]"},
    });
    // Mode 3 knows no aliases.
    EXPECT_EQ(crop(StringCropper::eCropPath, "/home/alice/x", 400), "/home/alice/x");

    // The restore is reached even after a failed row, since EXPECT does not return early.
    D::s_mapSymbolicFolders = savedMap;
    D::s_bSymbolicFoldersInitialized = savedFlag;
}

// Each width removes one more kind of character. Spaces go first (18 characters at 180), then
// punctuation (17), then doubled letters (15), then vowels, and finally the end is cut off. A text
// made only of punctuation and spaces becomes empty.
TEST(StringCropper, ShrinkStepByStep)
{
    expectRows(StringCropper::eCropShrink, {
        {"Hello World, Goodbye", 180, "", "HelloWorld,Goodbye"},
        {"Hello World, Goodbye", 170, "", "HelloWorldGoodbye"},
        {"Hello World, Goodbye", 150, "", "HeloWorldGodbye"},
        {"Hello World, Goodbye", 130, "", "HloWorldGodby"},
        {"Hello World, Goodbye", 100, "", "HlWrldGdby"},
        {"Hello World, Goodbye", 50, "", "HlWrl"},
        {"Hello World, Goodbye", 0, "", ""},
        {", ; . !", 10, "", ""},
        {"Receive", 50, "", "Recve"},  // "ei" goes as a pair
    });
}

// Words are capitalised and joined. Letters are then dropped from words, but a word containing
// digits stays whole until the final cut ("ThQcBrFx20" at 100 cuts into "2024").
TEST(StringCropper, Shrink2KeepsWordsWithDigitsWhole)
{
    expectRows(StringCropper::eCropShrink2, {
        {"the quick brown fox 2024 jumps", 250, "", "TheQuickBrownFox2024Jumps"},
        {"the quick brown fox 2024 jumps", 190, "", "ThQckBrwnFx2024Jmps"},
        {"the quick brown fox 2024 jumps", 140, "", "ThQcBrFx2024Jm"},
        {"the quick brown fox 2024 jumps", 100, "", "ThQcBrFx20"},
        // Long words are cut to 5 bytes, then 4, 3 and 2, stopping as soon as the text fits.
        {"strength rhythms", 140, "", "StrngthRhythms"},
        {"strength rhythms", 130, "", "StrngRhyth"},
        {"strength rhythms", 90, "", "StrnRhyt"},
        {"strength rhythms", 70, "", "StrRhy"},
        {"strength rhythms", 50, "", "StRh"},
        {"--- ...", 0, "", ""},
    });
}

// The two widths show that replacements stop once the text fits. At 150 both keys are replaced (12
// characters); at 160 replacing "Firmware" alone already fits 16, so "updater" stays.
TEST(StringCropper, Shrink3AppliesAbbreviationsWithoutRegardToCase)
{
    StringCropper cropper;
    cropper.cropMode = StringCropper::eCropShrink3;
    cropper.abbreviations = {{"Firmware", "FW"}, {"Updater", "Upd"}};
    EXPECT_EQ(cropper.cropString("Vessa Firmware Updater", 150, kWidthOf, kCharPos), "Vessa FW Upd");
    EXPECT_EQ(cropper.cropString("vessa FIRMWARE updater", 160, kWidthOf, kCharPos), "vessa FW updater");
    EXPECT_EQ(cropper.cropString("firmware firmware", 50, kWidthOf, kCharPos), "FW FW");

    // An empty key would match everywhere: it is skipped and the crop ends.
    cropper.abbreviations = {{"", "x"}};
    EXPECT_EQ(cropper.cropString("the quick brown fox", 50, kWidthOf, kCharPos), "ThQcB");

    // A dotless i matches "i" without regard to case but is two bytes long.
    cropper.abbreviations = {{"i", "1"}};
    // With a two-byte match, the output must still be valid UTF-8 (equal to its own filtered form)
    // and fit 70.
    const std::string out = cropper.cropString("\xC4\xB1\xC4\xB1 abc def", 70, kWidthOf, kCharPos);
    EXPECT_EQ(out, Qor::GP::StringUtil::fromUTF_filter(out));
    EXPECT_LE(kWidthOf(out.c_str()), 70);
}

TEST(StringCropper, AbbreviationOrderIsLongestFirstEmptyLast)
{
    // AbbreviationCompare puts longer keys first, orders equal lengths alphabetically, and puts
    // the empty key last: "abc", then "aa" and "ab", then "a" and "b", then "".
    std::map<std::string, std::string, StringCropper::AbbreviationCompare> m = {
        {"", ""}, {"ab", ""}, {"b", ""}, {"abc", ""}, {"a", ""}, {"aa", ""}};
    std::vector<std::string> keys;
    for (const auto& [k, v] : m)
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"abc", "aa", "ab", "a", "b", ""}));
}

TEST(StringCropper, InvalidUtf8AndUnterminatedInputAreSafe)
{
    // "a" E2 "b": the bad byte goes, the "b" stays; nothing throws.
    for (int mode = 1; mode <= 9; ++mode) {
        // For modes 1 to 9, the output must equal its own filtered form, i.e. be valid UTF-8, and
        // fit 50.
        const std::string out = crop(mode, std::string("a\xE2") + "bcdefghijklmnop", 50);
        EXPECT_EQ(out, Qor::GP::StringUtil::fromUTF_filter(out)) << mode;
        EXPECT_LE(kWidthOf(out.c_str()), 50) << mode;
    }
    // The buffer has no NUL. The CharSequence covers only its first 6 bytes, and the six
    // characters fit 60, so "XYZ" is never read.
    const char buffer[] = {'a', 'b', 'c', 'd', 'e', 'f', 'X', 'Y', 'Z'};
    StringCropper cropper;
    cropper.cropMode = StringCropper::eCropAppend;
    EXPECT_EQ(cropper.cropString(Qor::GP::CharSequence<char>(buffer, 6), 60, kWidthOf, kCharPos), "abcdef");
}

TEST(StringCropper, ResultAlwaysFitsAndStaysValid)
{
    const char* const pieces[] = {"a", "b", " ", "/", "ä", "€", ".", "1", "ee", "ou"};
    const char* const inserts[] = {"", "…", "<<<wide insert>>>"};
    std::mt19937 rng(12345);
    // A fixed seed of 12345 makes the 3000 random cases the same on every run, so a failure
    // reproduces.
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(rng() % 30);
        for (int i = 0; i < length; ++i)
            text += pieces[rng() % std::size(pieces)];
        const int mode = 1 + static_cast<int>(rng() % 9);
        // rng() % 206 gives 0 to 205, so widths range from -5 to 200.
        const int maxWidth = static_cast<int>(rng() % 206) - 5;
        const std::string insert = inserts[rng() % std::size(inserts)];
        StringCropper cropper;
        cropper.cropMode = mode;
        cropper.insertText = insert;
        cropper.abbreviations = {{"ab", "X"}, {"ee", "E"}};
        const std::string out = cropper.cropString(text, maxWidth, kWidthOf, kCharPos);
        SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << maxWidth << " insert \"" << insert
                                        << "\" text \"" << text << "\" -> \"" << out << "\"");
        // Negative widths are held to the same bound as 0.
        EXPECT_LE(kWidthOf(out.c_str()), std::max(maxWidth, 0));
        EXPECT_EQ(out, Qor::GP::StringUtil::fromUTF_filter(out));
        // Any nonempty text that fits comes back unchanged, with the single exemption of mode 5 at
        // widths below 1.
        if (kWidthOf(text.c_str()) <= std::max(maxWidth, 0) && !(mode == 5 && maxWidth < 1) && !text.empty()) {
            EXPECT_EQ(out, text);
        }
    }
}

TEST(StringCropper, EmptyMeasureThrowsBadFunctionCall)
{
    StringCropper cropper;
    cropper.cropMode = StringCropper::eCropAppend;
    // A default-constructed WidthOf is an empty std::function. Calling it throws
    // std::bad_function_call, which this expects to leave cropString.
    EXPECT_THROW((void)cropper.cropString("abc", 10, StringCropper::WidthOf(), kCharPos), std::bad_function_call);
}

} // namespace
