/*
 * Drives the tool configuration page against the tool table of a real document, checking both what
 * the page shows and what the table holds. The fixture builds a PathDataModel, shows a
 * ToolConfigWidget, finds its combo box, colour swatch and location editor by type, and spies on
 * toolParamChanged and newToolCreated. Each test first hands the page the repository with
 * setToolRepository, or leaves it out, then works the editors through Qt test events. Helpers read
 * the page's spin boxes top to bottom, the colour the swatch paints, and the tool id carried by
 * each toolParamChanged, where -1 marks a value shared by the whole table.
 */
#include "app/ToolConfigWidget.h"
#include "app/ColorButton.h"
#include "app/Vertex3DSpinBox.h"

#include "pathmodel/ModelTestSupport.h"
#include "pathmodel/ToolRepository.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The page on the tool table of a real document.
class ToolPage : public ::testing::Test
{
protected:
    // Members are built in declaration order, so tools can refer into model, and the findChild
    // lookups and spies run only after page exists; reordering these lines would read objects not
    // yet built.
    PathDataModel model;
    ToolRepository& tools = *model.toolRepository();
    ToolConfigWidget page;
    QComboBox* toolList = page.findChild<QComboBox*>();
    ColorButton* swatch = page.findChild<ColorButton*>();
    Vertex3DSpinBox* location = page.findChild<Vertex3DSpinBox*>();
    // Each spy keeps one argument list per emission; emitted() reads the first argument of each as
    // a tool id.
    QSignalSpy changed{&page, &ToolConfigWidget::toolParamChanged};
    QSignalSpy created{&page, &ToolConfigWidget::newToolCreated};

    // The page's own spin boxes, in layout order: depth per pass, feed, ramp
    // length, spindle speed, rapid-move height (the location editor's fields
    // are not among them).
    QList<QDoubleSpinBox*> boxes() const
    {
        // findChildren also finds nested spin boxes, so only those whose parent widget is the page
        // itself are kept.
        QList<QDoubleSpinBox*> own;
        for (QDoubleSpinBox* box : page.findChildren<QDoubleSpinBox*>()) {
            if (box->parentWidget() == &page) {
                own << box;
            }
        }
        // findChildren gives no layout order, so the boxes are sorted by y; std::sort is not
        // stable, so two boxes on one row would come out in no fixed order.
        std::sort(own.begin(), own.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return own;
    }

    QList<double> shown() const
    {
        QList<double> values;
        for (QDoubleSpinBox* box : boxes()) {
            values << box->value();
        }
        return values;
    }

    QPushButton* createButton() const
    {
        for (QPushButton* b : page.findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("Create new Tool")) {
                return b;
            }
        }
        return nullptr;
    }

    QColor swatchColour() const
    {
        // The swatch is grabbed as painted rather than asked for its colour, and its centre pixel
        // is read so that an edge border does not count.
        const QImage image = swatch->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    QList<int> emitted() const
    {
        QList<int> ids;
        for (const QList<QVariant>& args : changed) {
            ids << args.at(0).toInt();
        }
        return ids;
    }

    void SetUp() override
    {
        // The page is sized and shown so that its layout places the boxes that boxes() sorts by y,
        // and so that clicks and keys reach visible widgets.
        page.resize(400, 600);
        page.show();
    }
};

TEST_F(ToolPage, WithoutAToolTableTheEditorsAreDisabled)
{
    ASSERT_EQ(boxes().size(), 5);
    for (QWidget* editor : std::initializer_list<QWidget*>{toolList, createButton(), swatch}) {
        EXPECT_FALSE(editor->isEnabled());
    }
    for (QDoubleSpinBox* box : boxes()) {
        EXPECT_FALSE(box->isEnabled());
    }
    // Only the location editor stays enabled while the page has no repository.
    EXPECT_TRUE(location->isEnabled());
    EXPECT_EQ(page.currentToolId(), 0);
    EXPECT_EQ(shown(), QList<double>({0, 0, 0, 0, 1}));
    // These maxima clamp what the boxes can show: a depth of 2000 in the table is shown as 1000 in
    // LoadingTheEditorsWritesNothingBack.
    EXPECT_EQ(QList<double>({boxes()[0]->maximum(), boxes()[1]->maximum(), boxes()[2]->maximum(),
                             boxes()[3]->maximum(), boxes()[4]->maximum()}),
              QList<double>({1000, 10000, 10000, 100000, 1000}));
}

TEST_F(ToolPage, ANewToolIsChosenWithTheDefaultValues)
{
    tools.setG00Height(5.0);
    tools.setToolChangeLocation(Vertex3D(10, 20, 30));
    page.setToolRepository(&tools);
    EXPECT_EQ(toolList->count(), 1);
    EXPECT_EQ(page.currentToolId(), 1);
    // The default tool's values 10, 100, 0 and 100, then the table's height of 5 set before the
    // page saw the table.
    EXPECT_EQ(shown(), QList<double>({10, 100, 0, 100, 5}));
    EXPECT_EQ(location->value(), Vertex3D(10, 20, 30));

    // A change made through the model is not seen by the page until refresh reloads the editors.
    tools.tool(1)->setRenderColor(Qt::green);
    page.refresh(false);
    EXPECT_EQ(swatchColour(), QColor(Qt::green));

    // Creating a tool announces newToolCreated but no parameter change; the new tool gets id 2 and
    // the name "Tool 1" at list row 1, is chosen at once, and shows the same defaults, the shared
    // height 5 and a black swatch.
    QTest::mouseClick(createButton(), Qt::LeftButton);
    EXPECT_EQ(created.count(), 1);
    EXPECT_TRUE(changed.isEmpty());
    ASSERT_EQ(tools.count(), 2);
    EXPECT_EQ(toolList->count(), 2);
    EXPECT_EQ(toolList->itemText(1), QStringLiteral("Tool 1"));
    EXPECT_EQ(page.currentToolId(), 2);
    EXPECT_EQ(shown(), QList<double>({10, 100, 0, 100, 5}));
    EXPECT_EQ(swatchColour(), QColor(Qt::black));
}

TEST_F(ToolPage, LoadingTheEditorsWritesNothingBack)
{
    page.setToolRepository(&tools);
    // Both values lie outside what the boxes keep: 2000 is above the depth box's maximum of 1000,
    // and 1.23456 has more decimals than the feed box shows, so loading changes the boxes' values;
    // those changes must not be written back or announced.
    tools.tool(1)->setScDepth(2000.0);
    tools.tool(1)->setFeed(1.23456);
    tools.setG00Height(7.0);
    page.refresh(false);
    page.refresh(true);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(shown(), QList<double>({1000, 1.23, 0, 100, 7}));
    EXPECT_EQ(tools.tool(1)->scDepth(), 2000.0) << "kept until its box is edited";
    EXPECT_EQ(tools.tool(1)->feed(), 1.23456);
}

TEST_F(ToolPage, EditingAValueWritesTheChosenTool)
{
    // With a second tool made before the page sees the table, the page comes up on tool 2, so the
    // edits below go to it and tool 1 keeps its depth of 10.
    tools.createNewTool();
    page.setToolRepository(&tools);
    boxes()[0]->setValue(2.5);
    boxes()[3]->setValue(24000);
    EXPECT_EQ(emitted(), QList<int>({2, 2}));
    EXPECT_EQ(tools.tool(2)->scDepth(), 2.5);
    EXPECT_EQ(tools.tool(2)->spindleSpeed(), 24000.0);
    EXPECT_EQ(tools.tool(1)->scDepth(), 10.0);

    changed.clear();
    // Switching to row 0 fills the boxes and the name field with tool 1's values; none of that may
    // emit, write to either tool or rename one.
    toolList->setCurrentIndex(0);
    EXPECT_EQ(emitted(), QList<int>()) << "choosing a tool only loads its values";
    EXPECT_EQ(shown().first(), 10.0);
    EXPECT_EQ(tools.tool(1)->name(), QStringLiteral("default"));
    EXPECT_EQ(tools.tool(2)->name(), QStringLiteral("Tool 1"));
    boxes()[1]->setValue(250);
    EXPECT_EQ(emitted().last(), 1);
    EXPECT_EQ(tools.tool(1)->feed(), 250.0);
}

TEST_F(ToolPage, TypingANameRenamesTheToolWithEveryKeystroke)
{
    page.setToolRepository(&tools);
    toolList->lineEdit()->selectAll();
    QTest::keyClicks(toolList->lineEdit(), QStringLiteral("Mill"));
    EXPECT_EQ(tools.tool(1)->name(), QStringLiteral("Mill"));
    // Each of the four keystrokes renames tool 1 and announces it, while the list line keeps the
    // old name until Return.
    EXPECT_EQ(emitted(), QList<int>({1, 1, 1, 1}));
    EXPECT_EQ(toolList->itemText(0), QStringLiteral("default"));
    // Return updates the line in place; the count staying at 1 shows that no extra line was
    // inserted, as an editable QComboBox can otherwise do.
    QTest::keyClick(toolList->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(toolList->count(), 1);
    EXPECT_EQ(toolList->itemText(0), QStringLiteral("Mill"));
}

TEST_F(ToolPage, ChoosingAnotherToolKeepsANameTypedWithoutReturn)
{
    tools.createNewTool();
    page.setToolRepository(&tools);
    toolList->lineEdit()->selectAll();
    QTest::keyClicks(toolList->lineEdit(), QStringLiteral("Drill"));
    // The five emissions from typing are dropped so that the check below sees only what switching
    // does.
    changed.clear();

    // Leaving tool 2 and coming back must not apply the field's text to either tool again; tool 2
    // already holds "Drill" because each keystroke was written.
    toolList->setCurrentIndex(0);
    toolList->setCurrentIndex(1);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(tools.tool(1)->name(), QStringLiteral("default"));
    EXPECT_EQ(tools.tool(2)->name(), QStringLiteral("Drill"));
    EXPECT_EQ(toolList->currentText(), QStringLiteral("Drill"));

    // The S lands after "Drill", so further typing continues tool 2's name and renames only it.
    QTest::keyClicks(toolList->lineEdit(), QStringLiteral("S"));
    EXPECT_EQ(tools.tool(2)->name(), QStringLiteral("DrillS"));
    EXPECT_EQ(emitted(), QList<int>({2}));
}

// However a rename ends, the list offers the tool by its new name; picking a
// line of the list afterwards chooses that tool and renames nothing.
TEST_F(ToolPage, TheListFollowsARenameAndPickingALineRenamesNothing)
{
    // finish labels the case in failure output, name is typed over tool 2's name, and end closes
    // the edit; for "opening the list" end does nothing and the list is opened below as in every
    // case.
    struct Case
    {
        const char* finish;
        const char* name;
        std::function<void()> end;
    };
    QLineEdit* field = toolList->lineEdit();
    // The last case types tool 1's name onto tool 2, so two lines read "default" and row 1 must
    // still stand for tool 2.
    const Case cases[] = {
        {"Return", "Mill 1", [&] { QTest::keyClick(field, Qt::Key_Return); }},
        {"leaving the field", "Mill 2", [&] { QTest::mouseClick(boxes()[1], Qt::LeftButton); }},
        {"opening the list", "Mill 3", [] {}},
        {"Return on another tool's name", "default",
         [&] { QTest::keyClick(field, Qt::Key_Return); }},
    };
    tools.createNewTool();
    page.setToolRepository(&tools);
    // Focus is given only inside an active window, so the test waits for activation before
    // asserting focus.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QSignalSpy renamed(&page, &ToolConfigWidget::toolRenamed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finish);
        // Focus is set again on each round because the second case moves it to the feed box.
        toolList->setFocus();
        ASSERT_TRUE(toolList->hasFocus());
        const QString now = QLatin1String(c.name);
        field->selectAll();
        QTest::keyClicks(field, now);
        c.end();
        EXPECT_EQ(tools.tool(2)->name(), now);
        ASSERT_FALSE(renamed.isEmpty());
        // takeLast removes the newest rename so that each round checks its own; it must name tool
        // 2.
        EXPECT_EQ(renamed.takeLast().at(0).toInt(), 2);
        EXPECT_EQ(page.currentToolId(), 2);

        toolList->showPopup();
        QAbstractItemView* lines = toolList->view();
        ASSERT_TRUE(lines->isVisible());
        EXPECT_EQ(lines->model()->index(1, 0).data().toString(), now) << "offered by its name";
        changed.clear();
        const QRect line = lines->visualRect(lines->model()->index(1, 0));
        // Row 1 is clicked at the centre of its rectangle in the popup's viewport, as a user picks
        // a line.
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
        // Picking the line closes the popup and must neither announce a change nor rename either
        // tool, even in the last case where rows 0 and 1 read the same.
        EXPECT_FALSE(lines->isVisible());
        EXPECT_TRUE(changed.isEmpty());
        EXPECT_EQ(tools.tool(2)->name(), now);
        EXPECT_EQ(tools.tool(1)->name(), "default");
        EXPECT_EQ(page.currentToolId(), 2);
        EXPECT_EQ(toolList->currentText(), now);
        EXPECT_EQ(toolList->itemText(1), now);
    }
}

TEST_F(ToolPage, CommonValuesAnnounceOnlyARealChange)
{
    page.setToolRepository(&tools);
    QDoubleSpinBox* height = boxes()[4];
    height->setValue(2.5);
    // boxes()[4] is the rapid-move height, which belongs to the table rather than a tool and is
    // announced with -1.
    EXPECT_EQ(emitted(), QList<int>({-1}));
    EXPECT_EQ(tools.g00Height(), 2.5);

    // The table is set to 3 behind the box, so the box moves from 2.5 to 3 while the table value
    // stays the same; the comparison is against the table, so nothing is announced.
    tools.setG00Height(3.0);
    height->setValue(3.0);
    EXPECT_EQ(emitted(), QList<int>({-1})) << "the table already holds 3";

    location->setValue(Vertex3D(100, 200, 3));
    EXPECT_EQ(emitted(), QList<int>({-1, -1}));
    EXPECT_EQ(tools.toolChangeLocation(), Vertex3D(100, 200, 3));

    // The stored z of 3.00003 differs from the new 3 by 0.00003, under the 0.00005 the message
    // names, so the point is not written and z stays 3.00003.
    tools.setToolChangeLocation(Vertex3D(1, 2, 3.00003));
    location->setValue(Vertex3D(1, 2, 3));
    EXPECT_EQ(emitted(), QList<int>({-1, -1})) << "within 0.00005 of the stored point";
    EXPECT_EQ(tools.toolChangeLocation().z(), 3.00003);
}

TEST_F(ToolPage, ACancelledColourDialogChangesNothing)
{
    ScriptedPrompter prompter;
    page.setToolRepository(&tools);
    // Each click on the swatch takes the next queued colour in place of a dialog, as the emptied
    // queue shows; an invalid QColor is the answer for a cancel.
    prompter.colours.push_back(QColor());
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_TRUE(prompter.colours.empty());
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(tools.tool(1)->renderColor(), QColor(Qt::black));
    EXPECT_EQ(swatchColour(), QColor(Qt::black));

    prompter.colours.push_back(QColor(Qt::red));
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(emitted(), QList<int>({1}));
    EXPECT_EQ(tools.tool(1)->renderColor(), QColor(Qt::red));
    EXPECT_EQ(swatchColour(), QColor(Qt::red));
}

} // namespace
