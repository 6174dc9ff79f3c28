// A load through the skin container: imports come from the skin's stylesheets folder only, and
// every message reaches the library's sinks.
#include "pxl/ContainerStyleSheetSource.h"
#include "pxl/StyleParser2.h"
#include "pxl/StyleRecordDump.h"

#include "SkinFixture.h"

namespace Qor::PXL {
namespace {

using Testing::SkinFixture;

TEST_F(SkinFixture, ImportsComeFromTheSkinOnly)
{
    write("cwd/skin/stylesheets/main.txt", "@import url('b.txt');\n@import url('../secret.txt');\nA{x:1}");
    write("cwd/skin/stylesheets/b.txt", "B{y 2}");
    write("cwd/skin/secret.txt", "S{z:3}");
    Lib::setSearchSkinDirectory(true);
    ManagerContainer container(paths());
    ContainerStyleSheetSource source(container);
    StyleParser2 parser(&source);
    const auto sheet = source.openStyleSheet("main.txt");
    ASSERT_TRUE(sheet.stream);
    ASSERT_TRUE(parser.processStream(*sheet.stream, "main.txt", sheet.identity));
    EXPECT_EQ(StyleRecordDump::dump(parser),
              "rule 3\n  selector A\n  property x = int 1 none\n"
              "error b.txt:1 PARSER ERROR at line 1: Expecting :\n"
              "error main.txt:2 PARSER ERROR at line 2: Failed to import stylesheet ../secret.txt\n");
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

} // namespace
} // namespace Qor::PXL
