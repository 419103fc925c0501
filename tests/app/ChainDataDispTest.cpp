/*
 * Tests the properties page on its own, without a tree: the fixture feeds it selections through
 * selectionExtChanged and forwards the model's invalidateSelection and pathDataChanged signals to
 * it directly. Tests read back the rows of its table, the enabled state of its five command
 * buttons, and the geometry in the model after a command. Cases cover which buttons and rows each
 * kind of object gets, tool paths made by a generation, centring on zero and on a picked point,
 * renaming through the table's editor, deleting, local copies, swapping direction and picked
 * points. Failures from walks of the tree and from the bound on placed pieces reach the user as
 * boxes recorded by a ScriptedPrompter.
 */
#include "app/ChainDataDisp.h"

#include "PageTestSupport.h"

#include "app/Vertex3DSpinBox.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/GenerationParams.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

class PathPropertiesPage : public DrawnDocument
{
protected:
    PathPropertiesPage()
    {
        page.setModel(&model);
        // The model's two notifications are wired straight to the page, because the delete, rename
        // and local-copy tests need the page to react when the model drops or changes what it
        // shows.
        QObject::connect(&model, &PathDataModel::invalidateSelection, &page,
                         &ChainDataDisp::invalidateSelection);
        QObject::connect(&model, &PathDataModel::pathDataChanged, &page,
                         &ChainDataDisp::pathDataChanged);
    }

    void select(const QModelIndex& index)
    {
        // Selects one index with nothing deselected; for an invalid index the QItemSelection stays
        // empty, which is how "nothing" is selected.
        page.selectionExtChanged(QItemSelection(index, index), QItemSelection());
    }

    QTableWidget* table() const { return page.findChild<QTableWidget*>(); }
    QString cell(int row) const
    {
        const QTableWidgetItem* item = table()->item(row, 0);
        return item ? item->text() : QStringLiteral("<none>");
    }
    QString enabledButtons() const
    {
        QString out;
        // One character per button in this fixed order, 'Y' for enabled and '-' for disabled; for
        // example "-Y---" means only Swap direction is enabled.
        for (const char* text : {"Delete", "Swap direction", "Center on ZERO", "Center on point",
                                 "Create local copy"}) {
            out += button(page, QString::fromLatin1(text))->isEnabled() ? 'Y' : '-';
        }
        return out;
    }

    // Keeps an outline of the square lowered by 2, outside by 1.
    void generateLoweredOutline()
    {
        GenerationParams params;
        params.namePrefix = QStringLiteral("TOOLPATH");
        params.offset = 1.0;
        params.endDepth = 2.0;
        params.tool = 1;
        // Generation takes three calls in this order: begin on the contour, generate, then end,
        // where true keeps the result in the model.
        model.beginGeneration(square(), params);
        bool done = false;
        // done is filled in by generate; its value is not checked here.
        model.generate(&done);
        model.endGeneration(true);
    }

    ChainDataDisp page;
};

} // namespace

TEST_F(PathPropertiesPage, ButtonsFollowTheKindOfSelection)
{
    struct Case
    {
        const char* what;
        QModelIndex index;
        bool generationOpen;
        const char* buttons; // Delete, Swap, Center on ZERO, Center on point, Local copy
        int rows;
        bool nameEditable;
    };
    // Reading the table: SOURCE only allows swapping, a chain element allows none of the commands
    // but has an editable name, and an open generation disables everything except the local copy
    // of an INSERT.
    const Case cases[] = {
        {"nothing", QModelIndex(), false, "-----", 0, false},
        {"top-level part", part(), false, "YYYY-", 3, false},
        {"wrapped contour", square(), false, "YYYY-", 3, true},
        {"SOURCE", source(), false, "-Y---", 3, false},
        {"chain element", chainLine(), false, "-----", 3, true},
        {"INSERT", insert(), false, "YYYYY", 3, true},
        {"top-level part, generation open", part(), true, "-----", 3, false},
        {"INSERT, generation open", insert(), true, "----Y", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The generation is opened on BLOCK, not on the selected item, and still disables the
        // commands on PART and on INSERT.
        if (c.generationOpen) {
            GenerationParams params;
            params.tool = 1;
            model.beginGeneration(block(), params);
        }
        select(c.index);
        EXPECT_EQ(enabledButtons().toStdString(), c.buttons);
        // Every selected object here gets three rows: the name, the extents, then the object type.
        ASSERT_EQ(table()->rowCount(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(cell(0), nameAt(c.index));
            EXPECT_EQ(table()->verticalHeaderItem(0)->text(), "Name");
            EXPECT_EQ(table()->verticalHeaderItem(2)->text(), "Object type");
            EXPECT_EQ(bool(table()->item(0, 0)->flags() & Qt::ItemIsEditable), c.nameEditable);
            EXPECT_FALSE(table()->item(1, 0)->flags() & Qt::ItemIsEditable);
            // No cell of the page can be selected, and the extents row is never editable.
            EXPECT_FALSE(table()->item(0, 0)->flags() & Qt::ItemIsSelectable);
        }
        // Ended in every case, also when none was begun, so no generation carries over to the next
        // case.
        model.endGeneration(true);
    }
}

TEST_F(PathPropertiesPage, AToolPathShowsItsToolRows)
{
    generateLoweredOutline();
    // The generation places its container as row 1 under the square; row 0 of that container is
    // the tool path.
    const QModelIndex container = model.index(1, 0, square());
    select(model.index(0, 0, container));
    // A tool path gets four rows more than other objects, 7 in all, the fourth being its tool
    // name.
    ASSERT_EQ(table()->rowCount(), 7);
    EXPECT_EQ(table()->verticalHeaderItem(3)->text(), "Tool name");
    EXPECT_EQ(cell(3), "default");
    // "-2" is the end depth 2 from generateLoweredOutline, shown as z below zero.
    EXPECT_EQ(cell(4), "-2");
}

TEST_F(PathPropertiesPage, CentringKeepsLoweredToolPathsAtTheirDepth)
{
    generateLoweredOutline();
    select(square());
    // The square runs from 0 to 10 and its outline lies 1 outside, so x and y span -1 to 11; the
    // tool path at depth 2 takes z down to -2.
    ASSERT_EQ(boxOf(square()).min(), Vertex3D(-1, -1, -2));
    ASSERT_EQ(boxOf(square()).max(), Vertex3D(11, 11, 0));

    button(page, "Center on ZERO")->click();
    // The box centre (5, 5) moves to zero: -1 - 5 = -6 and 11 - 5 = 6, while z stays from -2 to 0.
    EXPECT_EQ(boxOf(square()).min(), Vertex3D(-6, -6, -2));
    EXPECT_EQ(boxOf(square()).max(), Vertex3D(6, 6, 0));

    page.pointSelectedSlot(Vertex3D(10, 20, 0));
    button(page, "Center on point")->click();
    // The centre moves onto (10, 20): -6 + 10 = 4 and -6 + 20 = 14, with z still untouched since
    // the point's z is 0.
    EXPECT_EQ(boxOf(square()).min(), Vertex3D(4, 14, -2));
    EXPECT_EQ(boxOf(square()).max(), Vertex3D(16, 26, 0));

    // Only the point's own z moves the part up or down.
    page.pointSelectedSlot(Vertex3D(10, 20, 3));
    button(page, "Center on point")->click();
    // The point's z of 3 lifts the top from 0 to 3 and the bottom from -2 to 1, keeping the depth
    // of 2.
    EXPECT_EQ(boxOf(square()).min(), Vertex3D(4, 14, 1));
    EXPECT_EQ(boxOf(square()).max(), Vertex3D(16, 26, 3));
    // The extents row lists only x and y, refreshed after the move.
    EXPECT_EQ(cell(1), "X[4<->16]\nY[14<->26]") << "the page shows the moved part";
}

TEST_F(PathPropertiesPage, CentringAFlatPartOnAPointPutsItsCentreThere)
{
    select(block());
    page.pointSelectedSlot(Vertex3D(10, 20, 0));
    button(page, "Center on point")->click();
    // BLOCK is 10 by 10 and flat, so centred on (10, 20) it spans 5 to 15 and 15 to 25 with z at
    // 0.
    EXPECT_EQ(boxOf(block()).min(), Vertex3D(5, 15, 0));
    EXPECT_EQ(boxOf(block()).max(), Vertex3D(15, 25, 0));
}

TEST_F(PathPropertiesPage, RenamingThroughTheCellEditor)
{
    FailOnQtWarnings strict;
    page.show();
    select(square());
    QTableWidget* t = table();
    QTableWidgetItem* item = t->item(0, 0);
    t->setCurrentItem(item);
    t->editItem(item);
    // The cell editor is a QLineEdit among the viewport's children.
    auto* editor = t->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // A QPointer turns null when its object is deleted, so it shows later whether the editor
    // closed.
    const QPointer<QLineEdit> closed(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "FLANGE");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits once the key event is over.
    QCoreApplication::processEvents();
    EXPECT_EQ(nameAt(square()), "FLANGE");
    EXPECT_EQ(model.data(square()).toString(), "FLANGE");
    // A second pass lets the table refill itself after the model's change.
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(0), "FLANGE");
    // Closed editors are deleted through posted DeferredDelete events; sending them now lets the
    // QPointer see the deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "the editor closed";

    // A second rename through the refreshed table.
    t->editItem(t->item(0, 0));
    // The refreshed table must open a fresh editor on the new item.
    editor = t->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "HUB");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(nameAt(square()), "HUB");
    EXPECT_EQ(cell(0), "HUB");
}

TEST_F(PathPropertiesPage, ARefusedRenameIsNotLeftShowing)
{
    FailOnQtWarnings strict;
    select(part());
    // Setting the text is how a changed cell reaches the page; PART's name is not editable, so the
    // model keeps "PART".
    table()->item(0, 0)->setText(QStringLiteral("OTHER"));
    EXPECT_EQ(nameAt(part()), "PART");
    QCoreApplication::processEvents();
    // Once the event loop has run, the cell shows the model's name again instead of the refused
    // text.
    EXPECT_EQ(cell(0), "PART");
}

TEST_F(PathPropertiesPage, DeletingFocusesTheFirstSiblingLeft)
{
    select(square());
    QSignalSpy focus(&page, &ChainDataDisp::focusOnObject);
    button(page, "Delete")->click();
    EXPECT_EQ(model.rowCount(part()), 1);
    ASSERT_EQ(focus.count(), 1);
    // Deleting SQUARE leaves INSERT1 as PART's first child, and that sibling is focused.
    EXPECT_EQ(nameAt(focus.at(0).at(0).value<QModelIndex>()), "INSERT1");
    // false: the sibling is only shown, not selected.
    EXPECT_FALSE(focus.at(0).at(1).toBool());
    // Since nothing is selected on this page, every button is off and no rows are shown.
    EXPECT_EQ(enabledButtons().toStdString(), "-----");
    EXPECT_EQ(table()->rowCount(), 0);

    // The last part gone, the parent (the root) is focused.
    select(part());
    button(page, "Delete")->click();
    select(part());
    button(page, "Delete")->click();
    EXPECT_EQ(model.rowCount(), 0);
    // The invalid index stands for the root, the parent of the deleted top-level part.
    EXPECT_FALSE(focus.last().at(0).value<QModelIndex>().isValid());
    EXPECT_EQ(table()->rowCount(), 0);
}

TEST_F(PathPropertiesPage, ALocalCopyIsFocusedAndSelected)
{
    select(insert());
    QSignalSpy focus(&page, &ChainDataDisp::focusOnObject);
    button(page, "Create local copy")->click();
    ASSERT_EQ(focus.count(), 1);
    const QModelIndex copy = focus.at(0).at(0).value<QModelIndex>();
    // true asks for the copy to be selected, unlike the focus after a delete.
    EXPECT_TRUE(focus.at(0).at(1).toBool());
    EXPECT_FALSE(model.isInsert(copy));
    EXPECT_EQ(model.parent(copy), part());
    EXPECT_EQ(table()->rowCount(), 0) << "the instance is gone until the tree selects the copy";
}

TEST_F(PathPropertiesPage, SwappingReversesThePart)
{
    select(square());
    // endpoint(true) of the chain line moves from (10, 0, 0) to (0, 10, 0): reversing the part
    // changes which end that call reaches.
    ASSERT_EQ(model.primitiveFromIndex(chainLine())->endpoint(true), Vertex3D(10, 0, 0));
    button(page, "Swap direction")->click();
    EXPECT_EQ(model.primitiveFromIndex(chainLine())->endpoint(true), Vertex3D(0, 10, 0));
}

TEST_F(PathPropertiesPage, PickedPointsAreAnnouncedWhenTheyChangeTheEditor)
{
    QSignalSpy spy(&page, &ChainDataDisp::coordiantesChangedSignal);
    page.pointSelectedSlot(Vertex3D(1500, -2, 0.5));
    // Differs from the first point only in the fifth decimal, which leaves the editor's value as
    // it was, so no second signal goes out.
    page.pointSelectedSlot(Vertex3D(1500, -2, 0.50001));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Vertex3D>(), Vertex3D(1500, -2, 0.5));
    // The editor holds the first point as given.
    EXPECT_EQ(page.findChild<Vertex3DSpinBox*>()->value(), Vertex3D(1500, -2, 0.5));
}

// A command or a refresh whose walk of the tree fails shows the error and
// leaves the document as it was; nothing reaches the event loop.
TEST_F(PathPropertiesPage, AWalkThatFailsShowsTheErrorAndChangesNothing)
{
    select(square());
    // BLOCK now inserts PART, which inserts BLOCK: every walk of them fails.
    auto loop = makeCollection(QStringLiteral("LOOP"));
    // The LOOP collection holds an instance of PART named BACK, closing the cycle that the
    // existing comment describes.
    add(*loop, named(makeInsert(QStringLiteral("PART"), {0, 0, 0}, 0.0), QStringLiteral("BACK")));
    model.primitiveFromIndex(block())->append(loop);
    // The cycle has to make boundingBox throw before the page is asked for anything.
    ASSERT_THROW(model.primitiveFromIndex(part())->boundingBox(), ErrorException);

    ScriptedPrompter prompter;
    select(part());
    // Selecting PART already fails while its rows are filled, giving one box.
    ASSERT_EQ(prompter.asked.size(), 1u) << "the page's texts of the part";
    button(page, "Center on ZERO")->click();
    ASSERT_EQ(prompter.asked.size(), 2u);
    for (const auto& asked : prompter.asked) {
        EXPECT_EQ(asked.title, "Error");
        // Both boxes report the same nesting limit of 32 levels.
        EXPECT_TRUE(asked.text.contains("nested more than 32 levels")) << asked.text.toStdString();
    }
    // The failed centring left the square inside PART where it was.
    EXPECT_EQ(boxOf(square()).min(), Vertex3D(0, 0, 0));
}

// Of two blocks of one name the instances find the first; deleting it would
// make 90,000 copies place 30 circles each.
TEST_F(PathPropertiesPage, ADeleteThatWouldPassTheBoundIsRefusedNamingTheInstance)
{
    auto array = std::make_unique<PathPrimitive>();
    // An instance of BLOCK repeated 300 by 300 at a spacing of 20, that is 90,000 copies.
    array->initInsert(QStringLiteral("BLOCK"), {0, 0, 0}, 0.0, 300, 300, 20.0, 20.0);
    model.primitiveFromIndex(part())->append(array);
    // A second top-level collection also named BLOCK, with 30 circles of radius 1 to 30.
    auto second = makeCollection(QStringLiteral("BLOCK"));
    for (int i = 0; i < 30; ++i) {
        add(*second, makeCircle({0, 0, 0}, 1.0 + i));
    }
    model.addPath(std::move(second), true);
    const int parts = model.rowCount();

    ScriptedPrompter prompter;
    select(block());
    // Deleting the first BLOCK would switch the instances to the second: 90,000 × 30 = 2,700,000
    // pieces, beyond the 2,000,000 in the message.
    button(page, "Delete")->click();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_TRUE(prompter.asked[0].text.contains(
        "the instance \"Insert\" in part \"PART\": the instance of block \"BLOCK\" makes its "
        "part place more than 2000000 pieces"))
        << prompter.asked[0].text.toStdString();
    // The delete was refused: no part is gone and the first BLOCK still holds its circle.
    EXPECT_EQ(model.rowCount(), parts);
    EXPECT_EQ(nameAt(circle()), "CIRCLE");
}
