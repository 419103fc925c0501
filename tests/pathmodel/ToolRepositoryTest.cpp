/*
 * Checks the tool table. A repository built with true starts with one tool named "default" that
 * carries the values checked in expectDefaultValues. New tools take the next number and a "Tool n"
 * name. Numbers outside 1..count fall back to tool 1. Edits made through a looked-up tool stay in
 * the table. The table never holds fewer than one tool, even before reading or after being given
 * an empty list.
 */
#include "pathmodel/ToolRepository.h"

#include <gtest/gtest.h>

namespace {

// Both the default tool and every tool made by createNewTool are expected to carry exactly these
// values.
void expectDefaultValues(const ToolDefinition& t)
{
    EXPECT_EQ(t.scDepth(), 10.0);
    EXPECT_EQ(t.feed(), 100.0);
    EXPECT_EQ(t.plungeRampLen(), 0.0);
    EXPECT_EQ(t.spindleSpeed(), 100.0);
    EXPECT_EQ(t.renderColor(), QColor(Qt::black));
}

} // namespace

TEST(ToolRepository, FreshRepositoryHoldsTheDefaultTool)
{
    const ToolRepository tools(true);
    // The two-argument check reads back the motion settings kept beside the tools: a fast-move
    // height of 1.0 and a tool change at the origin.
    ASSERT_EQ(tools.count(), 1);
    EXPECT_EQ(tools.tool(1)->name(), "default");
    expectDefaultValues(*tools.tool(1));
    EXPECT_EQ(tools.g00Height(), 1.0);
    EXPECT_EQ(tools.toolChangeLocation(), Vertex3D(0, 0, 0));
}

TEST(ToolRepository, NewToolsAreNumberedAfterTheToolsBeforeThem)
{
    ToolRepository tools(true);
    // Numbering is one-based and follows the current count: with one tool present the first new
    // tool is 2 and the next is 3, while their names count from 1.
    EXPECT_EQ(tools.createNewTool(), 2);
    EXPECT_EQ(tools.createNewTool(), 3);
    EXPECT_EQ(tools.tool(2)->name(), "Tool 1");
    EXPECT_EQ(tools.tool(3)->name(), "Tool 2");
    expectDefaultValues(*tools.tool(3));
}

TEST(ToolRepository, NumbersOutOfRangeGiveTheFirstTool)
{
    ToolRepository tools(true);
    tools.createNewTool();
    tools.createNewTool();
    // Zero, negative and past-the-end numbers (4 when three tools exist) all return the same
    // pointer as tool 1 rather than null.
    for (int number : {0, -3, 4, 1000}) {
        EXPECT_EQ(tools.tool(number), tools.tool(1)) << number;
    }
    EXPECT_EQ(tools.tool(3)->name(), "Tool 2");
}

TEST(ToolRepository, ChangesMadeThroughTheLookupStay)
{
    ToolRepository tools(true);
    // tool() hands out a mutable pointer into the table, so setters called on it change the stored
    // tool itself.
    tools.tool(1)->setFeed(250.0);
    tools.tool(1)->setName("end mill 3");
    tools.setG00Height(12.5);
    tools.setToolChangeLocation(Vertex3D(1, 2, 50));
    EXPECT_EQ(tools.tool(1)->feed(), 250.0);
    EXPECT_EQ(tools.tool(1)->name(), "end mill 3");
    EXPECT_EQ(tools.g00Height(), 12.5);
    EXPECT_EQ(tools.toolChangeLocation(), Vertex3D(1, 2, 50));
}

TEST(ToolRepository, IsNeverEmpty)
{
    // A table about to be read in still answers every lookup.
    const ToolRepository unread(false);
    ASSERT_EQ(unread.count(), 1);
    ASSERT_NE(unread.tool(1), nullptr);
    EXPECT_EQ(unread.tool(1)->name(), "default");

    ToolRepository tools(true);
    tools.createNewTool();
    // An empty list leaves the single default tool, so a lookup of any number, such as 7, still
    // has a tool to return.
    tools.setTools({});
    ASSERT_EQ(tools.count(), 1);
    EXPECT_EQ(tools.tool(1)->name(), "default");
    EXPECT_EQ(tools.tool(7), tools.tool(1));
}

TEST(ToolRepository, SetToolsReplacesTheWholeTable)
{
    ToolRepository tools(true);
    // The old default tool is dropped: the given tools become numbers 1 and 2, and the last number
    // argument is read back as the spindle speed.
    tools.setTools(
        {ToolDefinition("a", 1, 2, 3, 4, Qt::red), ToolDefinition("b", 5, 6, 7, 8, Qt::blue)});
    ASSERT_EQ(tools.count(), 2);
    EXPECT_EQ(tools.tool(1)->name(), "a");
    EXPECT_EQ(tools.tool(2)->name(), "b");
    EXPECT_EQ(tools.tool(2)->spindleSpeed(), 8.0);
    EXPECT_EQ(tools.tool(2)->renderColor(), QColor(Qt::blue));
}
