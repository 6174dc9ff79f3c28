// The udev rule the build makes from packaging/udev: it opens to the user exactly the keyboards
// of the device table, in both modes, and says how to install it.
#include "hardware/USBDeviceDB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using Qor::HDK2::USBDeviceDB;

std::string ruleText()
{
    std::ifstream in(QOR_UDEV_RULE_FILE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    return text;
}

TEST(UdevRule, MatchesOnlyTheKeyboardsOfTheTableInBothModes)
{
    // Update mode is the normal product id with its low four bits replaced by 2.
    std::set<std::string> expected;
    for (const USBDeviceDB::Entry& row : USBDeviceDB::devices)
        if (row.productId != 0) {
            expected.insert(hex4(row.productId));
            expected.insert(hex4((row.productId & 0xFFF0u) | 0x2u));
        }
    ASSERT_EQ(expected.size(), 6u);

    const std::string text = ruleText();
    ASSERT_FALSE(text.empty()) << QOR_UDEV_RULE_FILE;
    std::set<std::string> matched;
    std::istringstream lines(text);
    std::string line;
    const std::regex product(R"rx(ATTR\{idProduct\}=="([0-9a-f]{4})")rx");
    const std::string vendor = "ATTR{idVendor}==\"" + hex4(USBDeviceDB::QorVendorID) + "\"";
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        SCOPED_TRACE(line);
        std::smatch m;
        // A line without a product id would open every device of the vendor.
        ASSERT_TRUE(std::regex_search(line, m, product));
        EXPECT_NE(line.find(vendor), std::string::npos);
        EXPECT_NE(line.find("TAG+=\"uaccess\""), std::string::npos);
        EXPECT_TRUE(matched.insert(m[1]).second) << "twice";
    }
    EXPECT_EQ(matched, expected);
}

TEST(UdevRule, ItsHeaderSaysHowToInstallIt)
{
    const std::string text = ruleText();
    for (const char* command : {"sudo cp build/run/packaging/udev/70-vessa-keyboard.rules /etc/udev/rules.d/",
                                "sudo udevadm control --reload && sudo udevadm trigger", "plug it in again"})
        EXPECT_NE(text.find(command), std::string::npos) << command;
}

} // namespace
