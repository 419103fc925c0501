/*
 * Tests the page that lists a part's tool paths, wired to a real document as the administration
 * panel wires it. The fixture connects the model's toolPathListChanged to the page's
 * resetPathListWidget, hands the model to the page, and spies on list changes, on resets of the
 * QListWidget's item model, counted as rebuilds of the lines, and on the page's selection signal.
 * Helpers draw parts from squares, generate accepted outlines with a chosen tool, and read back
 * line texts and check states. Tests pick a part with selectToopLevelCollection, then drive rows,
 * buttons and check boxes, and compare the lines with the ToolPathList the model holds; a
 * parameterised suite removes many tool paths in one step.
 */
#include "app/ToolPathListWidget.h"

#include "pathmodel/ModelTestSupport.h"
#include "pathmodel/ProjectFile.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The page wired to a real document as the administration panel wires it:
// every announced change of the lists rebuilds the lines.
class ToolPathListPage : public ::testing::Test
{
protected:
    // Declaration order matters: lists refers into model, and list, rebuilt and selection need
    // page already built.
    PathDataModel model;
    ToolPathList& lists = *model.toolPathList();
    ToolPathListWidget page;
    QListWidget* list = page.findChild<QListWidget*>();
    QSignalSpy listChanged{&model, &PathDataModel::toolPathListChanged};
    // list->model() is the QListWidget's own item model; the tests count each of its modelReset
    // signals as one rebuild of the lines.
    QSignalSpy rebuilt{list->model(), &QAbstractItemModel::modelReset};
    QSignalSpy selection{&page, &ToolPathListWidget::pathListSelectionChanged};

    void SetUp() override
    {
        QObject::connect(&model, &PathDataModel::toolPathListChanged, &page,
                         &ToolPathListWidget::resetPathListWidget);
        page.setModel(&model);
    }

    QPushButton* button(const char* text) const
    {
        for (QPushButton* b : page.findChildren<QPushButton*>()) {
            if (b->text() == QString::fromUtf8(text)) {
                return b;
            }
        }
        // Throwing rather than returning null turns a button with other text into a failed test
        // that names it.
        throw std::logic_error(std::string("no button ") + text);
    }

    // An imported drawing: a 10 x 10 square wrapped as "SOURCE" in the part.
    QModelIndex drawPart(const QString& name)
    {
        return model.addPath(makeSquare(0, 0, 10, name), true);
    }

    // An imported drawing of squares in a row, each wrapped as "SOURCE" in
    // a collection named C0, C1 ...
    QModelIndex drawManyPart(const QString& name, int contours)
    {
        auto drawing = makeCollection(name);
        for (int i = 0; i < contours; ++i) {
            // Square i starts at x = 20i and is 10 wide, so squares never touch: the thirtieth
            // spans x 580 to 590.
            add(*drawing, makeSquare(i * 20.0, 0, 10, QStringLiteral("C%1").arg(i)));
        }
        return model.addPath(std::move(drawing), true);
    }

    // One accepted outline around the part's drawing.
    void generateOutline(const QModelIndex& part, const QString& prefix, int tool)
    {
        GenerationParams params;
        params.namePrefix = prefix;
        params.offset = 1.0;
        params.endDepth = 1.0;
        params.safeDepth = 2.0;
        params.tool = tool;
        // Begin, generate and end must come in this order; endGeneration(true) keeps the result,
        // while the Cancel case below passes false to drop it. The done flag is not checked.
        model.beginGeneration(part, params);
        bool done = false;
        model.generate(&done);
        model.endGeneration(true);
    }

    // The drawn part "CONTOUR" with three outlines: A and C with the default
    // tool, B with a red second tool.
    QModelIndex partWithThreeToolPaths()
    {
        // The second tool is made first so that outline B can use it; it appears in the lines as
        // "Tool 1" and in red.
        const int second = model.toolRepository()->createNewTool();
        model.toolRepository()->tool(second)->setRenderColor(Qt::red);
        const QModelIndex part = drawPart(QStringLiteral("CONTOUR"));
        generateOutline(part, QStringLiteral("A"), 1);
        generateOutline(part, QStringLiteral("B"), second);
        generateOutline(part, QStringLiteral("C"), 1);
        return part;
    }

    QStringList lines() const
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row) {
            texts << list->item(row)->text();
        }
        return texts;
    }

    QList<bool> checks() const
    {
        QList<bool> states;
        for (int row = 0; row < list->count(); ++row) {
            states << (list->item(row)->checkState() == Qt::Checked);
        }
        return states;
    }

    QString selectedName() const
    {
        // Needs at least one selection signal; it names the index carried by the newest.
        return model.nameOf(selection.last().at(0).value<IndexWithTransformations>().index);
    }

    // Clicks the check box of a line as a user would.
    void clickCheckBox(int row)
    {
        QListWidgetItem* item = list->item(row);
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(item);
        option.features =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = item->text();
        // The indicator's rectangle is asked of the style with the options of a checkable text
        // line, so the click hits the box under any style; a click on the text would not switch
        // the line.
        const QRect box =
            list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    }
};

TEST_F(ToolPathListPage, LinesNameToolPathAndToolInTheToolsColour)
{
    const QModelIndex part = partWithThreeToolPaths();
    page.show();
    page.selectToopLevelCollection(part);
    // Each line reads prefix, part and "outline", then the tool's name in brackets, and is drawn
    // in the tool's render colour: black for the default tool, red for the second.
    EXPECT_EQ(lines(), QStringList({"A CONTOUR outline (default)", "B CONTOUR outline (Tool 1)",
                                    "C CONTOUR outline (default)"}));
    EXPECT_EQ(list->item(0)->foreground().color(), QColor(Qt::black));
    EXPECT_EQ(list->item(1)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(checks(), QList<bool>({true, true, true}));
    EXPECT_FALSE(button("Move UP")->isEnabled());
    EXPECT_FALSE(button("Move DOWN")->isEnabled());
    EXPECT_TRUE(selection.isEmpty()) << "no line is current yet";
}

TEST_F(ToolPathListPage, InstancedToolPathsNameEveryInstanceInnermostFirst)
{
    const QModelIndex block = drawPart(QStringLiteral("BLOCK"));
    generateOutline(block, QStringLiteral("TP"), 1);
    auto mid = makeCollection(QStringLiteral("MID"));
    // MID holds BLOCK once as INNER, moved by (1, 0, 0); PART holds BLOCK as DIRECT and MID as
    // OUTER, moved by (0, 30, 0) and turned 90.
    add(*mid, named(makeInsert(QStringLiteral("BLOCK"), {1, 0, 0}, 0.0), "INNER"));
    model.addPath(std::move(mid), false);
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, named(makeInsert(QStringLiteral("BLOCK"), {20, 0, 0}, 0.0), "DIRECT"));
    add(*part, named(makeInsert(QStringLiteral("MID"), {0, 30, 0}, 90.0), "OUTER"));
    const QModelIndex partIndex = model.addPath(std::move(part), false);
    // The lists are brought in line with the parts added after the outline before any part is
    // shown.
    lists.sync();

    page.selectToopLevelCollection(block);
    EXPECT_EQ(lines(), QStringList({"TP BLOCK outline (default)"}));
    page.selectToopLevelCollection(partIndex);
    // BLOCK's one tool path is listed once per route into PART, each route named from the
    // innermost insert outward.
    EXPECT_EQ(lines(), QStringList({"TP BLOCK outline (default) via DIRECT",
                                    "TP BLOCK outline (default) via INNER via OUTER"}));

    list->setCurrentRow(1);
    ASSERT_FALSE(selection.isEmpty());
    const auto chosen = selection.last().at(0).value<IndexWithTransformations>();
    EXPECT_EQ(model.nameOf(chosen.index), QStringLiteral("TP BLOCK outline"));
    // The chosen line's transformations come innermost first: INNER's offset, then OUTER's.
    ASSERT_EQ(chosen.transformations.size(), 2u);
    EXPECT_EQ(chosen.transformations[0].offset, Vertex3D(1, 0, 0));
    EXPECT_EQ(chosen.transformations[1].offset, Vertex3D(0, 30, 0));
}

TEST_F(ToolPathListPage, MoveButtonsFollowTheCurrentLineAndKeepTheMovedLineCurrent)
{
    const QModelIndex part = partWithThreeToolPaths();
    page.selectToopLevelCollection(part);

    struct Case
    {
        int row;
        bool up;
        bool down;
    };
    // Up is enabled except on the first row and down except on the last; the selection signal
    // names the same tool path as the lists' entry at that row.
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        list->setCurrentRow(c.row);
        EXPECT_EQ(button("Move UP")->isEnabled(), c.up) << "row " << c.row;
        EXPECT_EQ(button("Move DOWN")->isEnabled(), c.down) << "row " << c.row;
        EXPECT_EQ(model.nameOf(selection.last().at(0).value<IndexWithTransformations>().index),
                  model.nameOf(lists.selectionAt(model.primitiveFromIndex(part), c.row).index));
    }

    list->setCurrentRow(0);
    listChanged.clear();
    // Moving row 0 down swaps A and B; the current row follows A to row 1, and the selection
    // signal names A again.
    QTest::mouseClick(button("Move DOWN"), Qt::LeftButton);
    EXPECT_EQ(lines(), QStringList({"B CONTOUR outline (Tool 1)", "A CONTOUR outline (default)",
                                    "C CONTOUR outline (default)"}));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(selectedName(), QStringLiteral("A CONTOUR outline"));
    EXPECT_TRUE(button("Move UP")->isEnabled());

    list->setCurrentRow(2);
    // Moving row 2 up swaps C and A, leaving B, C, A with C current at row 1; the two moves made
    // two list changes.
    QTest::mouseClick(button("Move UP"), Qt::LeftButton);
    EXPECT_EQ(lines(), QStringList({"B CONTOUR outline (Tool 1)", "C CONTOUR outline (default)",
                                    "A CONTOUR outline (default)"}));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(selectedName(), QStringLiteral("C CONTOUR outline"));
    EXPECT_EQ(listChanged.count(), 2);

    // Clearing leaves no current row, announces an invalid index and disables both buttons.
    page.clearSelection();
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_FALSE(selection.last().at(0).value<IndexWithTransformations>().index.isValid());
    EXPECT_FALSE(button("Move UP")->isEnabled());
    EXPECT_FALSE(button("Move DOWN")->isEnabled());
}

TEST_F(ToolPathListPage, SwitchingAllChangesOnlyWhatDiffers)
{
    const QModelIndex part = partWithThreeToolPaths();
    page.selectToopLevelCollection(part);
    listChanged.clear();
    rebuilt.clear();

    // All three lines are already on, so enabling all changes nothing and rebuilds nothing.
    QTest::mouseClick(button("Enable all"), Qt::LeftButton);
    EXPECT_EQ(listChanged.count(), 0);
    EXPECT_EQ(rebuilt.count(), 0);

    // Three lines switched off make three separate list changes, and the model's lists agree with
    // the unchecked boxes.
    QTest::mouseClick(button("Disable all"), Qt::LeftButton);
    EXPECT_EQ(listChanged.count(), 3);
    EXPECT_EQ(checks(), QList<bool>({false, false, false}));
    EXPECT_TRUE(model.toolPathList()->entriesFor(model.primitiveFromIndex(part), true).isEmpty());

    QTest::mouseClick(button("Enable all"), Qt::LeftButton);
    EXPECT_EQ(checks(), QList<bool>({true, true, true}));
}

TEST_F(ToolPathListPage, ACheckBoxSwitchesItsOwnLineNotTheCurrentOne)
{
    const QModelIndex part = partWithThreeToolPaths();
    const PathPrimitive* p = model.primitiveFromIndex(part);
    page.show();
    page.selectToopLevelCollection(part);
    list->setCurrentRow(0);

    // Setting the check state of row 2 switches row 2 in the lists, not the current row 0.
    list->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(checks(), QList<bool>({true, true, false}));
    EXPECT_TRUE(lists.isActive(p, 0));
    EXPECT_FALSE(lists.isActive(p, 2));

    // A real click rebuilds the lines from inside the list's own
    // notification; the clicked item is gone when the click ends.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    clickCheckBox(1);
    EXPECT_EQ(checks(), QList<bool>({true, false, false}));
    EXPECT_FALSE(lists.isActive(p, 1));
    // The second click hits the rebuilt line in the same place and switches it back on.
    clickCheckBox(1);
    EXPECT_TRUE(lists.isActive(p, 1));
}

TEST_F(ToolPathListPage, ShowingThePartAgainDoesNotRebuild)
{
    const QModelIndex part = partWithThreeToolPaths();
    page.selectToopLevelCollection(part);
    rebuilt.clear();
    // Selecting the shown part again keeps the lines as they are.
    page.selectToopLevelCollection(part);
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(list->count(), 3);

    const QModelIndex empty = drawPart(QStringLiteral("EMPTY"));
    page.selectToopLevelCollection(empty);
    EXPECT_EQ(list->count(), 0);
    listChanged.clear();
    // On a part without tool paths the buttons and switches do nothing and announce nothing.
    page.activateAll();
    page.deactivateAll();
    page.moveUP();
    page.moveDOWN();
    EXPECT_EQ(listChanged.count(), 0);
    EXPECT_FALSE(button("Move UP")->isEnabled());
    EXPECT_FALSE(button("Move DOWN")->isEnabled());
}

TEST_F(ToolPathListPage, DeletingTheShownPartEmptiesThePageWithoutReadingThePart)
{
    const QModelIndex part = partWithThreeToolPaths();
    page.selectToopLevelCollection(part);
    list->setCurrentRow(1);

    // Removing the shown part clears the lines and announces an invalid selection; the calls after
    // it must not reach the removed part.
    model.removePath(part);
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(selection.last().at(0).value<IndexWithTransformations>().index.isValid());
    page.resetPathListWidget();
    page.activateAll();
    page.moveDOWN();
    list->setCurrentRow(0);
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(button("Move DOWN")->isEnabled());

    // A new part is shown as itself, wherever it was built.
    const QModelIndex next = drawPart(QStringLiteral("NEXT"));
    generateOutline(next, QStringLiteral("N"), 1);
    // NEXT is reached through a fresh index of row 0 rather than the one drawPart returned, and is
    // shown all the same.
    page.selectToopLevelCollection(model.index(0, 0));
    EXPECT_EQ(lines(), QStringList({"N NEXT outline (default)"}));
}

TEST_F(ToolPathListPage, AnEntryThatNoLongerResolvesIsShownMissing)
{
    const QModelIndex part = partWithThreeToolPaths();
    const PathPrimitive* p = model.primitiveFromIndex(part);
    page.selectToopLevelCollection(part);

    ToolPathList::Lists stale = lists.lists();
    // A copy of the lists gets an entry at row 1 whose third id resolves to no tool path, and is
    // set back on the lists.
    stale[p->id()].insert(1, ToolPathListEntry({model.root()->id(), p->id(), 999999u}, true));
    lists.setLists(stale);

    // The stale entry shows as a fourth line, greyed in the palette's disabled text colour, with
    // no check box and no check state, and the lines after it move down by one.
    ASSERT_EQ(list->count(), 4);
    QListWidgetItem* missing = list->item(1);
    EXPECT_EQ(missing->text(), QStringLiteral("missing tool path"));
    EXPECT_EQ(missing->foreground().color(),
              page.palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_FALSE(missing->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(missing->data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("B CONTOUR outline (Tool 1)"));

    // Making it current announces an invalid index; as row 1, not the first, it can still move up.
    list->setCurrentRow(1);
    EXPECT_FALSE(selection.last().at(0).value<IndexWithTransformations>().index.isValid());
    EXPECT_TRUE(button("Move UP")->isEnabled());

    listChanged.clear();
    // Setting a check state by hand on the missing line must not switch the entry.
    missing->setData(Qt::CheckStateRole, Qt::Unchecked);
    EXPECT_EQ(listChanged.count(), 0) << "a missing line has no switch";
    EXPECT_TRUE(lists.isActive(p, 1));

    // After sync the entry that no longer resolves is gone and the three lines are back.
    lists.sync();
    EXPECT_EQ(lines(), QStringList({"A CONTOUR outline (default)", "B CONTOUR outline (Tool 1)",
                                    "C CONTOUR outline (default)"}));
}

TEST_F(ToolPathListPage, WithoutAModelNothingHappens)
{
    // A page that never got a model must take every call without effect.
    ToolPathListWidget bare;
    bare.selectToopLevelCollection(QModelIndex());
    bare.resetPathListWidget();
    bare.activateAll();
    bare.moveUP();
    EXPECT_EQ(bare.findChild<QListWidget*>()->count(), 0);
}

// Removing many tool paths at once, while the page shows a part of thirty
// with its lines rearranged by the user.
enum class Removal { Cancel, DeleteOtherPart, DeleteShownPart, LoadOverDocument };

struct RemovalCase
{
    const char* name;
    Removal removal;
    int rebuilds; // of the lines, while the tool paths go
    bool emptied; // the page shows nothing afterwards; else the lines as before
};

// Lets gtest print a case by its name in failure output instead of as raw bytes.
void PrintTo(const RemovalCase& removal, std::ostream* os)
{
    *os << removal.name;
}

class ManyToolPathsRemoved : public ToolPathListPage,
                             public ::testing::WithParamInterface<RemovalCase>
{
};

TEST_P(ManyToolPathsRemoved, RebuildTheLinesOnceAndKeepTheRest)
{
    const QModelIndex many = drawManyPart(QStringLiteral("MANY"), 30);
    generateOutline(many, QStringLiteral("A"), 1);
    const QModelIndex other = drawManyPart(QStringLiteral("OTHER"), 30);
    generateOutline(other, QStringLiteral("O"), 1);
    page.selectToopLevelCollection(many);
    const PathPrimitive* shown = model.primitiveFromIndex(many);
    // The user's rearrangement: after the move C1's outline is first, and row 2 is switched off;
    // both must survive the removal.
    lists.move(shown, 0, false);
    lists.setActive(shown, 2, false);
    const QStringList linesBefore = lines();
    const QList<bool> checksBefore = checks();
    ASSERT_EQ(linesBefore.size(), 30);
    ASSERT_EQ(linesBefore.at(0), QStringLiteral("A C1 outline (default)"));

    switch (GetParam().removal) {
    // A second generation shows its 30 outlines while running, 60 lines in all; cancelling drops
    // all 30 at once.
    case Removal::Cancel: {
        GenerationParams params;
        params.namePrefix = QStringLiteral("B");
        params.offset = 2.0;
        params.tool = 1;
        model.beginGeneration(many, params);
        model.generate(nullptr);
        ASSERT_EQ(list->count(), 60);
        rebuilt.clear();
        model.endGeneration(false);
        break;
    }
    // Removing another part still rebuilds the shown lines once, and they come back unchanged.
    case Removal::DeleteOtherPart:
        rebuilt.clear();
        model.removePath(other);
        break;
    case Removal::DeleteShownPart:
        rebuilt.clear();
        model.removePath(many);
        break;
    // The document is saved, then changed by 30 more outlines and row 0 switched off; loading the
    // saved text must restore the 30 lines with their order and switches.
    case Removal::LoadOverDocument: {
        const QByteArray saved = ProjectFile::toText(model);
        generateOutline(many, QStringLiteral("C"), 1);
        lists.setActive(shown, 0, false);
        ASSERT_EQ(list->count(), 60);
        rebuilt.clear();
        ProjectContent content = ProjectFile::parse(saved);
        model.loadProject(content);
        break;
    }
    }

    // However many tool paths go, the lines are rebuilt once.
    EXPECT_EQ(rebuilt.count(), GetParam().rebuilds);
    if (GetParam().emptied) {
        EXPECT_EQ(list->count(), 0);
    } else {
        EXPECT_EQ(lines(), linesBefore);
        EXPECT_EQ(checks(), checksBefore);
    }
}

// A load is one change too: the old parts go, the file's parts and lists come
// in, and the lines are rebuilt once.
INSTANTIATE_TEST_SUITE_P(
    Removals, ManyToolPathsRemoved,
    ::testing::Values(RemovalCase{"Cancel", Removal::Cancel, 1, false},
                      RemovalCase{"DeleteOtherPart", Removal::DeleteOtherPart, 1, false},
                      RemovalCase{"DeleteShownPart", Removal::DeleteShownPart, 1, true},
                      RemovalCase{"LoadOverDocument", Removal::LoadOverDocument, 1, false}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return info.param.name; });

} // namespace
