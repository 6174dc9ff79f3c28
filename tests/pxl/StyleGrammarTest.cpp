// The style-sheet language: records and messages of snippets, read through the parser's
// string entry, in the dump's text form.
#include "pxl/StyleParser2.h"
#include "pxl/StyleRecordDump.h"

#include <gtest/gtest.h>

#include <string>

namespace Qor::PXL {
namespace {

// Parses one snippet through the string entry and returns the dump of its rules and errors. A
// false return from processString is reported together with the snippet, but the dump is still
// returned, so both the records and the messages can be compared.
std::string read(const std::string& text)
{
    StyleParser2 parser;
    EXPECT_TRUE(parser.processString(text)) << text;
    return StyleRecordDump::dump(parser);
}

// One snippet and the exact dump expected from it. They are compared as whole strings, so any
// extra or missing rule, property or error line fails the case.
struct Case {
    const char* text;
    const char* dump;
};

// Each case gets its own parser inside read; a failing case names its snippet and the remaining
// cases still run.
void expectDumps(std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(read(c.text), c.dump) << "text: " << c.text;
}

// Errors read through the string entry are dumped with nothing between "error " and the colon, so
// each such line is this prefix followed by the line number, the line again and the message.
#define ERR "error :"

// Each value is dumped as its type, its value and its unit. Numbers keep a unit or none. Bare
// identifiers become strings, and only lowercase true and false become bools. url() gives a string
// with unit url. A color becomes one unsigned with alpha in the top byte: rgba(1,2,3,4) gives
// 0x04010203, while rgb() and six hex digits add alpha 0xFF. An alpha of 256 clamps to 0xFF.
TEST(StyleGrammar, ValuesOfEveryKind)
{
    expectDumps({
        {"A{x: 10;}", "rule 0\n  selector A\n  property x = int 10 none\n"},
        {"A{x: 10px;}", "rule 0\n  selector A\n  property x = int 10 px\n"},
        {"A{x: 10 px;}", "rule 0\n  selector A\n  property x = int 10 px\n"},
        {"A{x: 10.0;}", "rule 0\n  selector A\n  property x = float 10 none\n"},
        {"A{x: 2.5px;}", "rule 0\n  selector A\n  property x = float 2.5 px\n"},
        {"A{x: 50%;}", "rule 0\n  selector A\n  property x = int 50 percent\n"},
        {"A{x: -3}", "rule 0\n  selector A\n  property x = int -3 none\n"},
        {"A{x: +5 }", "rule 0\n  selector A\n  property x = int 5 none\n"},
        {"A{x: .5; y: 5.; z: -inf; w: Infinity;}",
         "rule 0\n  selector A\n  property x = float 0.5 none\n  property y = float 5 none\n"
         "  property z = float -inf none\n  property w = float inf none\n"},
        {"A{v: yes;}", "rule 0\n  selector A\n  property v = string \"yes\" string\n"},
        {"A{v: True;}", "rule 0\n  selector A\n  property v = string \"True\" string\n"},
        {"A{v: true; w: false}",
         "rule 0\n  selector A\n  property v = bool true boolean\n  property w = bool false boolean\n"},
        {"A{u: url('a.png');}", "rule 0\n  selector A\n  property u = string \"a.png\" url\n"},
        {"A{u: URL ( \"a.png\" );}", "rule 0\n  selector A\n  property u = string \"a.png\" url\n"},
        {"A{c: rgb(1,2,3);}", "rule 0\n  selector A\n  property c = unsigned 0xFF010203 color\n"},
        {"A{c: RGBA(1, 2, 3, 4);}", "rule 0\n  selector A\n  property c = unsigned 0x04010203 color\n"},
        {"A{c: #123456;}", "rule 0\n  selector A\n  property c = unsigned 0xFF123456 color\n"},
        {"A{c: #80123456;}", "rule 0\n  selector A\n  property c = unsigned 0x80123456 color\n"},
        {"A{c: #abcDEF;}", "rule 0\n  selector A\n  property c = unsigned 0xFFABCDEF color\n"},
        // Parts above 255 are clamped, not wrapped.
        {"A{c: rgb(300,0,4294967295);}", "rule 0\n  selector A\n  property c = unsigned 0xFFFF00FF color\n"},
        {"A{c: rgba(1,2,3,256);}", "rule 0\n  selector A\n  property c = unsigned 0xFF010203 color\n"},
    });
}

// A sign is accepted by plain numbers but not inside rgb(), whose parts are unsigned. There both
// "+1" and 4294967296 make the whole rule fail with "Expecting unnamed-rule". Float underflow
// reads as 0, e.g. 1e-46.
TEST(StyleGrammar, NumberEdges)
{
    expectDumps({
        // An int that overflows is read as a float.
        {"A{x: 2147483647;}", "rule 0\n  selector A\n  property x = int 2147483647 none\n"},
        {"A{x: -2147483648;}", "rule 0\n  selector A\n  property x = int -2147483648 none\n"},
        {"A{x: 2147483648;}", "rule 0\n  selector A\n  property x = float 2.14748e+09 none\n"},
        {"A{x: -2147483649;}", "rule 0\n  selector A\n  property x = float -2.14748e+09 none\n"},
        // A number followed by anything but a unit and ";" or "}" is a float.
        {"A{x: 2 3;}", "error :1 PARSER ERROR at line 1: Expecting } or ;\n"},
        {"A{x: 3.4e38;}", "rule 0\n  selector A\n  property x = float 3.4e+38 none\n"},
        {"A{x: 1e-46;}", "rule 0\n  selector A\n  property x = float 0 none\n"},
        // Beyond the float range: no number, so no value.
        {"A{x: 1e39;}", ERR "1 PARSER ERROR at line 1: Expecting sequence\n"},
        {"A{x: -3.5e38;}", ERR "1 PARSER ERROR at line 1: Expecting sequence\n"},
        // "1e" reads 1 and leaves the "e".
        {"A{x: 1e;}", ERR "1 PARSER ERROR at line 1: Expecting } or ;\n"},
        {"A{x: 1e+}", ERR "1 PARSER ERROR at line 1: Expecting } or ;\n"},
        // "nan(...)" is no number; it is read as the identifier "nan" and the "(" breaks the rule.
        {"A{x: nan(}\n); B{y:1}", ERR "1 PARSER ERROR at line 1: Expecting } or ;\n" ERR
                                      "2 PARSER ERROR at line 2: Expecting statement, whitespace or eoi\n"},
        {"A{x: NaN}", "rule 0\n  selector A\n  property x = float nan none\n"},
        // uint refuses a sign.
        {"A{c: rgb(+1,2,3);}", ERR "1 PARSER ERROR at line 1: Expecting unnamed-rule\n"},
        {"A{c: rgb(4294967296,2,3);}", ERR "1 PARSER ERROR at line 1: Expecting unnamed-rule\n"},
    });
}

// Selectors are dumped in one normal form. "::" is spaced however it was written, and state tests
// are sorted, so ":over:down" becomes ":down:over". Unknown states and an empty class or id are
// dropped. A repeated test on one attribute keeps the last, and tests are sorted by attribute
// name, keeping their written order within a name. A list gives one selector line per entry in the
// same rule, and a rule without properties is not dumped.
TEST(StyleGrammar, SelectorForms)
{
    expectDumps({
        {"A B{x:1}", "rule 0\n  selector A B\n  property x = int 1 none\n"},
        {"A::B{x:1}", "rule 0\n  selector A :: B\n  property x = int 1 none\n"},
        {"A :: B{x:1}", "rule 0\n  selector A :: B\n  property x = int 1 none\n"},
        {"A\n::\nB{x:1}", "rule 0\n  selector A :: B\n  property x = int 1 none\n"},
        {"A B C::D{x:1}", "rule 0\n  selector A B C :: D\n  property x = int 1 none\n"},
        {"A , B {x:1}", "rule 0\n  selector A\n  selector B\n  property x = int 1 none\n"},
        {"*:!down{x:1}", "rule 0\n  selector *:!down\n  property x = int 1 none\n"},
        {"Bar:over:down{x:1}", "rule 0\n  selector Bar:down:over\n  property x = int 1 none\n"},
        {"Bar:nonsense{x:1}", "rule 0\n  selector Bar\n  property x = int 1 none\n"},
        {"Bar<Foo>.p{x:1}", "rule 0\n  selector Bar<Foo>.p\n  property x = int 1 none\n"},
        {"Bar< Foo >#-1{x:1}", "rule 0\n  selector Bar<Foo>#-1\n  property x = int 1 none\n"},
        {"*.Panel{x:1}", "rule 0\n  selector *.Panel\n  property x = int 1 none\n"},
        {"A.#{x:1}", "rule 0\n  selector A\n  property x = int 1 none\n"},
        {"A[state=S0]{x:1}", "rule 0\n  selector A[state=S0]\n  property x = int 1 none\n"},
        {"A[ a=x ][a=y]{x:1}", "rule 0\n  selector A[a=y]\n  property x = int 1 none\n"},
        {"A[b!=w][a^=x][a$=y][a*=z]{x:1}",
         "rule 0\n  selector A[a^=x][a$=y][a*=z][b!=w]\n  property x = int 1 none\n"},
        {"X[k=v] :: A.c[a=b]:down, C {x:1}",
         "rule 0\n  selector X[k=v] :: A.c[a=b]:down\n  selector C\n  property x = int 1 none\n"},
        // Nothing of one selector or rule reaches the next, whole or broken.
        {"P.c#i[a=b] :: Q.d[e=f]:down, R, S T {x:1} U {y:1}",
         "rule 0\n  selector P.c#i[a=b] :: Q.d[e=f]:down\n  selector R\n  selector S T\n  property x = int 1 none\n"
         "rule 0\n  selector U\n  property y = int 1 none\n"},
        {"P.c[a=b] Q[e] {x:1}\nR{y:1}", "rule 2\n  selector R\n  property y = int 1 none\n" ERR
                                              "1 PARSER ERROR at line 1: Expecting unnamed-rule\n"},
        {"Bar {}", ""},
        {"Bar{margin:2;}", "rule 0\n  selector Bar\n  property margin = int 2 none\n"},
        {"Bar { margin : 2 ; }", "rule 0\n  selector Bar\n  property margin = int 2 none\n"},
    });
}

// One row per message the reader can give, with the records that survive it.
TEST(StyleGrammar, MessagesAndRecovery)
{
    // Each row pairs a broken snippet with what survives recovery. A broken selector or attribute
    // drops its whole rule. A broken declaration keeps the declarations before it and drops the
    // rest up to "}". Reading resumes at the next statement, so later rules keep their own line
    // numbers. Some snippets give two messages: one for the inner token and one from the selector
    // or rule that held it. An unclosed block comment at the end gives one message after the rules
    // read before it.
    expectDumps({
        {".Panel {x:1}\nB{y:2}", "rule 2\n  selector B\n  property y = int 2 none\n" ERR
                                 "1 PARSER ERROR at line 1: Expecting statement, whitespace or eoi\n"},
        {"A{x:1} }", "rule 0\n  selector A\n  property x = int 1 none\n" ERR
                     "1 PARSER ERROR at line 1: Expecting statement, whitespace or eoi\n"},
        {"A{x:1}\n\n#", "rule 0\n  selector A\n  property x = int 1 none\n" ERR
                        "3 PARSER ERROR at line 3: Expecting statement, whitespace or eoi\n"},
        // A broken attribute test would widen the selector: the rule is dropped.
        {"A[state = S0]{x:1}", ERR "1 PARSER ERROR at line 1: Expecting unnamed-rule\n"},
        {"A[id=0]{x:1}", ERR "1 PARSER ERROR at line 1: Expecting Identifier\n"},
        {"A[=x]{x:1} B{y:1}", "rule 0\n  selector B\n  property y = int 1 none\n" ERR
                              "1 PARSER ERROR at line 1: Expecting attribute declaration\n"},
        {"A[a=x{x:1}", ERR "1 PARSER ERROR at line 1: Expecting ]\n" ERR
                       "1 PARSER ERROR at line 1: Expecting selector relation operator or {\n"},
        // A broken selector drops its rule, also when the "{" is found after the skip.
        {"A:\n{x:1}\nB{y:1}", "rule 3\n  selector B\n  property y = int 1 none\n" ERR
                              "1 PARSER ERROR at line 1: Expecting Identifier\n"},
        {"A, B:1\n, C{x:1}", ERR "1 PARSER ERROR at line 1: Expecting Identifier\n"},
        {"Bar<1>{x:1}", ERR "1 PARSER ERROR at line 1: Expecting Identifier\n" ERR
                        "1 PARSER ERROR at line 1: Expecting selector relation operator or {\n"},
        {"Bar<Foo{x:1}", ERR "1 PARSER ERROR at line 1: Expecting >\n" ERR
                         "1 PARSER ERROR at line 1: Expecting selector relation operator or {\n"},
        {"A :down {x:1}", ERR "1 PARSER ERROR at line 1: Expecting selector relation operator or {\n"},
        {"A{x:1", ERR "1 PARSER ERROR at line 1: Expecting } or ;\n"},
        // A broken declaration stores nothing; the rest of its rule up to "}" is skipped.
        {"A{y:2; x 1; z:3}", "rule 0\n  selector A\n  property y = int 2 none\n" ERR
                             "1 PARSER ERROR at line 1: Expecting :\n"},
        {"A{x 1;}", ERR "1 PARSER ERROR at line 1: Expecting :\n"},
        {"A{x:;y:1}", ERR "1 PARSER ERROR at line 1: Expecting sequence\n"},
        {"A{x: url(a)}", ERR "1 PARSER ERROR at line 1: Expecting string\n"},
        {"A{x: url('a'}", ERR "1 PARSER ERROR at line 1: Expecting )\n"},
        {"A{x: urlx}", ERR "1 PARSER ERROR at line 1: Expecting (\n"},
        {"A{x: url\"a\"}", ERR "1 PARSER ERROR at line 1: Expecting (\n"},
        // The quote runs to the end; the skip then goes back to the last character, the "}".
        {"A{x: url('a)}", ERR "1 PARSER ERROR at line 1: Expecting '\n"},
        {"A{x: url(\"a\n\")}", ERR "1 PARSER ERROR at line 1: Expecting \"\n"},
        {"A{x: rgb 1}", ERR "1 PARSER ERROR at line 1: Expecting (\n"},
        {"A{x: rgbish}", ERR "1 PARSER ERROR at line 1: Expecting (\n"},
        {"A{x: rgb(1,2,3}", ERR "1 PARSER ERROR at line 1: Expecting )\n"},
        {"A{x: rgb(1,2,3,)}", ERR "1 PARSER ERROR at line 1: Expecting )\n"},
        {"A{x: rgb(a)}", ERR "1 PARSER ERROR at line 1: Expecting unnamed-rule\n"},
        {"A{x: rgb(1,2); y:1}", "rule 0\n  selector A\n  property y = int 1 none\n" ERR
                                "1 PARSER ERROR at line 1: invalid color declaration\n"},
        {"A{x: rgba(1,2,3)}", ERR "1 PARSER ERROR at line 1: invalid color declaration\n"},
        {"A{x: rgb(1,2,3,4)}", ERR "1 PARSER ERROR at line 1: invalid color declaration\n"},
        {"A{x: #}", ERR "1 PARSER ERROR at line 1: Expecting unsigned-integer\n"},
        {"A{x: #FFF}", ERR "1 PARSER ERROR at line 1: invalid color declaration\n"},
        {"A{x: #123456789}", ERR "1 PARSER ERROR at line 1: invalid color declaration\n"},
        {"A{x: $}", ERR "1 PARSER ERROR at line 1: Expecting Identifier\n"},
        {"A{x: 'a'}", ERR "1 PARSER ERROR at line 1: Expecting sequence\n"},
        // Keyword prefixes are read as the keyword.
        {"A{v: trueish;}", ERR "1 PARSER ERROR at line 1: Expecting } or ;\n"},
        {"A{v: infinite;}", ERR "1 PARSER ERROR at line 1: Expecting } or ;\n"},
        {"@define x 1;", ERR "1 PARSER ERROR at line 1: Expecting unnamed-rule\n"},
        {"@define$x 1;", ERR "1 PARSER ERROR at line 1: Expecting WS\n"},
        {"@define $x1;", ERR "1 PARSER ERROR at line 1: Expecting WS\n"},
        {"@define $x ;", ERR "1 PARSER ERROR at line 1: Expecting Property\n"},
        {"@define $ 1;", ERR "1 PARSER ERROR at line 1: Expecting Identifier\n"},
        {"@define $x 1\nA{y:$x}", ERR "2 PARSER ERROR at line 2: Expecting ;\n"},
        {"@import x;", ERR "1 PARSER ERROR at line 1: Expecting URL\n"},
        {"@importurl('a');", ERR "1 PARSER ERROR at line 1: Expecting WS\n"},
        {"@import url('a') x", ERR "1 PARSER ERROR at line 1: Failed to import stylesheet a\n" ERR
                               "1 PARSER ERROR at line 1: Expecting ;\n"},
        // Leftovers of a broken rule never reach the next one.
        {"A { x:1 y:2 } B { z:3 }", "rule 0\n  selector B\n  property z = int 3 none\n" ERR
                                    "1 PARSER ERROR at line 1: Expecting } or ;\n"},
        {"A:1 B {x:1} C {y:1}", ERR "1 PARSER ERROR at line 1: Expecting Identifier\n" ERR
                                "1 PARSER ERROR at line 1: Expecting selector relation operator or {\n"},
        // "]" was expected where "C" stands.
        {"A[a=b\nC {y:1}", ERR "2 PARSER ERROR at line 2: Expecting ]\n" ERR
                            "2 PARSER ERROR at line 2: Expecting selector relation operator or {\n"},
        // A rule read again after its recovery fails where the skip left it; the at-statement
        // there is read.
        {"A{x:1 2}@define $c 3;\nB{x:$c}", "rule 2\n  selector B\n  property x = int 3 none\n" ERR
                                          "1 PARSER ERROR at line 1: Expecting } or ;\n"},
        // An error at the very end inside a declaration.
        {"A{x:", ERR "1 PARSER ERROR at line 1: Expecting sequence\n" ERR
                 "1 PARSER ERROR at line 1: Expecting } or ;\n"},
        {"A{x:1} // the end", "rule 0\n  selector A\n  property x = int 1 none\n"},
        {"A{x:1} /* open", "rule 0\n  selector A\n  property x = int 1 none\n" ERR
                           "1 PARSER ERROR at line 1: Expecting statement, whitespace or eoi\n"},
        {"", ""},
    });
}

// Replaces each LF with lineEnd and copies every other character as it is, so "a\nb" with "\r\n"
// gives "a\r\nb". One case written with LF can then be fed with all three kinds of line end.
std::string withLineEnds(std::string text, const std::string& lineEnd)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? lineEnd : std::string(1, c);
    return out;
}

// Every line end is counted once, whatever it is, in comments, in recovery and in branches
// the reader gives back.
TEST(StyleGrammar, LinesAreCountedOnceForEveryLineEnd)
{
    // Expected numbers are written for LF text and must hold for CR LF and lone CR alike. This
    // covers error lines, rule numbers and constant errors. The number after "rule" follows the
    // line the rule starts on: "A {" after a three-line comment dumps as rule 4. An undefined
    // constant is stored as int 0 next to its error.
    const Case cases[] = {
        {"/* one\ntwo\n*/\nA {\n  x: 1; // note\n  y 2;\n}\n",
         "rule 4\n  selector A\n  property x = int 1 none\n" ERR "6 PARSER ERROR at line 6: Expecting :\n"},
        {"// a\n\nA\n{\n x:1;\n\n}\n\nB{y:2}\n.c\nC{z:3}",
         "rule 3\n  selector A\n  property x = int 1 none\n"
         "rule 9\n  selector B\n  property y = int 2 none\n"
         "rule 11\n  selector C\n  property z = int 3 none\n" ERR
         "10 PARSER ERROR at line 10: Expecting statement, whitespace or eoi\n"},
        // Whitespace given back after a failed relation is not counted again.
        {"A \n .x {y:1}\nB{z:1}", "rule 3\n  selector B\n  property z = int 1 none\n" ERR
                                  "2 PARSER ERROR at line 2: Expecting selector relation operator or {\n"},
        // Nor are line ends the recovery skips again after a given-back branch.
        {"A{u: url('a'\n\n x}\nB{y:1}", "rule 4\n  selector B\n  property y = int 1 none\n" ERR
                                       "1 PARSER ERROR at line 1: Expecting )\n"},
        {"A{x:\n", ERR "2 PARSER ERROR at line 2: Expecting sequence\n" ERR "2 PARSER ERROR at line 2: Expecting } or ;\n"},
        {"@define $c 1;\n@define $c 2;\nA{x:$c; y:$d}",
         "rule 3\n  selector A\n  property x = int 1 none\n  property y = int 0 none\n" ERR
         "2 PARSER ERROR at line 2: constant already defined\n" ERR
         "3 PARSER ERROR at line 3: use of undefined constant d\n"},
        {"A{\nc: rgb(1,\n2);}", ERR "3 PARSER ERROR at line 3: invalid color declaration\n"},
    };
    for (const auto& c : cases) {
        // A CR LF counted as two line ends, or a lone CR not counted, would shift every number
        // after it and fail the case for that ending only.
        for (const char* lineEnd : {"\n", "\r\n", "\r"})
            EXPECT_EQ(read(withLineEnds(c.text, lineEnd)), c.dump) << "text: " << c.text << " with line ends " << testing::PrintToString(lineEnd);
    }
}

// A state test on any compound but the last drops only that selector. In "A:down B, C" the sibling
// C still carries the rule; when no selector is left, nothing is dumped.
TEST(StyleGrammar, AncestorStateTestsDropTheSelector)
{
    expectDumps({
        {"A:down B, C {x:1}", "rule 0\n  selector C\n  property x = int 1 none\n" ERR
                              "1 PARSER ERROR at line 1: state tests are allowed on the last compound of a selector only\n"},
        {"A:!over::B {x:1}", ERR
         "1 PARSER ERROR at line 1: state tests are allowed on the last compound of a selector only\n"},
    });
}

TEST(StyleGrammar, BuiltInDefaultSheetReadsWithoutError)
{
    // Four rules on four lines, padded with spaces, with a commented-out declaration inside Bar;
    // they dump as rule 0, 2, 3 and 4.
    const std::string sheet =
        " * { background-color:rgb(192, 192, 192); background-border-color:rgb(128, 128, 128);  "
        "foreground-color:rgb(0, 0, 0); } \n"
        "*:down { background-color:rgb(176, 176, 176); }                           \n"
        "*:over { background-color:rgb(208, 208, 208); }                           \n"
        "Bar { background-color:rgb(32, 32, 32); /*margin:2; spacing:2;*/ }        \n";
    // The size pins the literal exactly, padding included, so an edit to the text fails here
    // before the dump is compared.
    ASSERT_EQ(sheet.size(), 346u);
    // Each rgb() part becomes one byte under alpha 0xFF; for example 192 is 0xC0, so rgb(192, 192,
    // 192) gives 0xFFC0C0C0.
    EXPECT_EQ(read(sheet), "rule 0\n  selector *\n  property background-color = unsigned 0xFFC0C0C0 color\n"
                           "  property background-border-color = unsigned 0xFF808080 color\n"
                           "  property foreground-color = unsigned 0xFF000000 color\n"
                           "rule 2\n  selector *:down\n  property background-color = unsigned 0xFFB0B0B0 color\n"
                           "rule 3\n  selector *:over\n  property background-color = unsigned 0xFFD0D0D0 color\n"
                           "rule 4\n  selector Bar\n  property background-color = unsigned 0xFF202020 color\n");
}

TEST(StyleGrammar, StringEntryStopsAtTheFirstNul)
{
    // The array holds a NUL between the two rules; subtracting one from sizeof drops only the
    // terminator, so the sequence given covers both rules and the NUL between them.
    const char text[] = "A{x:1}\0B{y:2}";
    StyleParser2 parser;
    EXPECT_TRUE(parser.processString(GP::CharSequence<char>(text, sizeof text - 1)));
    // Only A is dumped, and no error is recorded, so reading ends at the embedded NUL as if at the
    // end of input.
    EXPECT_EQ(StyleRecordDump::dump(parser), "rule 0\n  selector A\n  property x = int 1 none\n");
}

TEST(StyleGrammar, SelectorsRecordSourceAndRuleLine)
{
    StyleParser2 parser;
    ASSERT_TRUE(parser.processString(std::string("\n\nA, B {x:1}")));
    ASSERT_EQ(parser.getRules().size(), 1u);
    for (const auto& selector : parser.getRules()[0].selectors) {
        EXPECT_EQ(selector.getLine(), 3);
        EXPECT_EQ(selector.getSourceName().string(), StyleParser2::s_stringSourceName);
    }
}

} // namespace
} // namespace Qor::PXL
