// A load through the skin container: imports come from the skin's stylesheets folder only, and
// every message reaches the library's sinks.
#include "pxl/ContainerStyleSheetSource.h"
#include "pxl/StyleParser2.h"
#include "pxl/StyleRecordDump.h"

#include "SkinFixture.h"

namespace Qor::PXL {
namespace {

using Testing::SkinFixture;

// The skin folder is cwd/skin. main.txt imports b.txt from its own folder and ../secret.txt, which
// lies in the skin folder but outside stylesheets.
TEST_F(SkinFixture, ImportsComeFromTheSkinOnly)
{
    write("cwd/skin/stylesheets/main.txt", "@import url('b.txt');\n@import url('../secret.txt');\nA{x:1}");
    // b.txt lacks the colon, so it parses to an error instead of a rule.
    write("cwd/skin/stylesheets/b.txt", "B{y 2}");
    write("cwd/skin/secret.txt", "S{z:3}");
    Lib::setSearchSkinDirectory(true);
    ManagerContainer container(paths());
    ContainerStyleSheetSource source(container);
    StyleParser2 parser(&source);
    const auto sheet = source.openStyleSheet("main.txt");
    ASSERT_TRUE(sheet.stream);
    // processStream still succeeds even though both imports produce errors.
    ASSERT_TRUE(parser.processStream(*sheet.stream, "main.txt", sheet.identity));
    EXPECT_EQ(StyleRecordDump::dump(parser),
              "rule 3\n  selector A\n  property x = int 1 none\n"
              "error b.txt:1 PARSER ERROR at line 1: Expecting :\n"
              "error main.txt:2 PARSER ERROR at line 2: Failed to import stylesheet ../secret.txt\n");
    // The fixture also collects other log lines, such as the skin choice and the refusal, so only
    // the parser's lines are compared.
    std::vector<std::string> parserMessages;
    for (const auto& message : messages) {
        if (message.rfind("Stylesheet error: ", 0) == 0)
            parserMessages.push_back(message);
    }
    EXPECT_EQ(parserMessages, (std::vector<std::string>{
                            "Stylesheet error: b.txt:1 - PARSER ERROR at line 1: Expecting :",
                            "Stylesheet error: main.txt:2 - PARSER ERROR at line 2: Failed to import stylesheet ../secret.txt",
                        }));
}

// A sheet imported through a link that leaves the skin is not read; one whose links stay inside
// is; a thousand links to the main sheet read nothing again and say so once each, up to the
// limit of messages.
TEST_F(SkinFixture, ImportsThroughLinksStayInTheSkin)
{
    write("outside.txt", "S{z:3}");
    write("cwd/skin/stylesheets/b.txt", "B{y:2}");
    std::string main = "A{x:1}\n@import url('passwd.txt');\n@import url('inside.txt');\n";
    boost::filesystem::create_symlink(dir.path() / "outside.txt", cwd() / "skin" / "stylesheets" / "passwd.txt");
    // The relative target is resolved from the link's own folder, so inside.txt points at
    // stylesheets/b.txt.
    boost::filesystem::create_symlink("b.txt", cwd() / "skin" / "stylesheets" / "inside.txt");
    constexpr int kLinks = 1000;
    for (int i = 0; i < kLinks; ++i) {
        std::string link(1, 'l');
        link.append(std::to_string(i)).append(".txt");
        boost::filesystem::create_symlink("main.txt", cwd() / "skin" / "stylesheets" / link);
        main.append("@import url('").append(link).append("');\n");
    }
    write("cwd/skin/stylesheets/main.txt", main);
    Lib::setSearchSkinDirectory(true);
    ManagerContainer container(paths());
    ContainerStyleSheetSource source(container);
    StyleParser2 parser(&source);
    const auto sheet = source.openStyleSheet("main.txt");
    ASSERT_TRUE(sheet.stream);
    ASSERT_TRUE(parser.processStream(*sheet.stream, "main.txt", sheet.identity));

    // Only two texts are read: main.txt, and b.txt through inside.txt. The links to main.txt are
    // recognised as recursive and not read again.
    EXPECT_EQ(parser.getTextsRead(), 2u);
    ASSERT_EQ(parser.getRules().size(), 2u);
    EXPECT_EQ(parser.getRules()[0].selectors.front().getClassSelector().getType().string(), "A");
    EXPECT_EQ(parser.getRules()[1].selectors.front().getClassSelector().getType().string(), "B");
    const auto& errors = parser.getErrors().at("main.txt");
    ASSERT_EQ(errors.size(), StyleMessageLimit::s_maxMessages);
    EXPECT_EQ(errors.begin()->second, "PARSER ERROR at line 2: Failed to import stylesheet passwd.txt");
    EXPECT_EQ(std::next(errors.begin())->second, "PARSER ERROR at line 4: recursive import of stylesheet l0.txt");
    // The container reports the refusal once.
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "PXL::ManagerContainer::getResourceStream - refused resource " +
                             (cwd() / "skin" / "stylesheets" / "passwd.txt").string() + ": leads outside the skin folder"),
              1);
    // The last message says how many errors were held back.
    EXPECT_EQ(messages.back(), "Stylesheet error: main.txt: 1 more messages not shown");
}

} // namespace
} // namespace Qor::PXL
