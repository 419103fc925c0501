#include "dxf/DXFGroup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodeCase
{
    std::string text;
    int code;
};

// A code is a number only as written without sign, leading zeros or
// anything else around it; any other text is no code a parser knows.
TEST(DXFGroupCode, OnlyTheCanonicalTextOfANumberIsThatCode)
{
    const CodeCase cases[] = {
        {"0", 0},
        {"10", 10},
        {"1071", 1071},
        {"999999999", 999999999},
        {"00", kNoGroupCode},
        {"010", kNoGroupCode},
        {"+10", kNoGroupCode},
        {"-1", kNoGroupCode},
        {"1 0", kNoGroupCode},
        {"10x", kNoGroupCode},
        {"1.0", kNoGroupCode},
        {"", kNoGroupCode},
        {"AutoCAD Binary DXF", kNoGroupCode},
        {"4294967306", kNoGroupCode}, // 2^32 + 10 must not wrap round to 10
        {std::string("10\0", 3), kNoGroupCode},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(dxfGroupCode(c.text), c.code) << '"' << c.text << '"';
    }
}

TEST(DXFGroupCode, ViewsOfAListKeepOrderCodesAndValues)
{
    const DXFGroupList groups = {{"10", "1.5"}, {"010", "2"}, {"8", "Layer"}};
    const DXFGroupViewList views = viewsOf(groups);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].code, 10);
    EXPECT_EQ(views[0].value, "1.5");
    EXPECT_EQ(views[1].code, kNoGroupCode);
    EXPECT_EQ(views[2].code, 8);
    EXPECT_EQ(views[2].value.data(), groups[2].value.data());
}

} // namespace
