/*
 * Drives the tree page on a shared drawn document through real mouse clicks and direct calls, and
 * checks what its selectionChanged signal reports as a block/object pair and what the properties
 * page shows at that moment. The fixture binds the page to the document's model, shows it at a
 * fixed size and expands the tree, so every index has a rectangle that click() can hit. Tests
 * watch the signal with a QSignalSpy and read the selection straight from the tree's selection
 * model. Further cases cover focusOnObject from the properties page, the selection an import
 * leaves, double clicks, local copies, relayed points and a page with no model at all.
 */
#include "app/ChainAdmPanel1Widget.h"

#include "PageTestSupport.h"

#include "app/ChainDataDisp.h"
#include "app/PathGeneratorParamWidget.h"

#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

namespace {

// Fixture over the drawn document, whose model and named indexes (part(), block(), circle() and so
// on) the tests use; page is a member, so it is built after and destroyed before everything of the
// DrawnDocument base.
class PathTreePage : public DrawnDocument
{
protected:
    PathTreePage()
    {
        page.setModel(&model);
        page.resize(400, 800);
        page.show();
        // Expanding every row lets click() reach nested items such as circle() or square(); a row
        // under a collapsed parent has an empty visualRect, and the click would hit nothing.
        tree()->expandAll();
    }

    // Found by type among the page's children on each call, so the tests never hold a pointer of
    // their own to the tree.
    QTreeView* tree() const { return page.findChild<QTreeView*>(); }
    ChainDataDisp* properties() const { return page.findChild<ChainDataDisp*>(); }

    void click(const QModelIndex& index)
    {
        // Scrolling first matters: the centre of a rectangle outside the viewport would put the
        // click on no row, or on another one.
        tree()->scrollTo(index);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree()->visualRect(index).center());
    }

    // The names of the block and the object of each selectionChanged.
    QStringList reported(const QSignalSpy& spy) const
    {
        QStringList out;
        for (const QList<QVariant>& args : spy) {
            const QModelIndex block = args.at(0).value<QModelIndex>();
            const IndexWithTransformations object = args.at(1).value<IndexWithTransformations>();
            // No report in these tests carries transformations, so a non-empty list fails here
            // instead of silently dropping out of the text.
            EXPECT_TRUE(object.transformations.empty());
            // For example, a click on CIRCLE inside BLOCK gives "BLOCK/CIRCLE"; an invalid index
            // on either side prints "-".
            out << QStringLiteral("%1/%2").arg(
                block.isValid() ? nameAt(block) : QStringLiteral("-"),
                object.index.isValid() ? nameAt(object.index) : QStringLiteral("-"));
        }
        return out;
    }

    // Read from the tree's selection model, independent of what the signal reported.
    QModelIndexList selected() const { return tree()->selectionModel()->selectedIndexes(); }

    ChainAdmPanel1Widget page;
};

} // namespace

TEST_F(PathTreePage, ClicksReportThePartAndTheObject)
{
    QSignalSpy spy(&page, &ChainAdmPanel1Widget::selectionChanged);
    click(source());
    click(part());
    click(circle());
    // SOURCE and PART both report PART as their block; CIRCLE reports BLOCK, the part that holds
    // it, so the block is always the top-level part of what was clicked.
    EXPECT_EQ(reported(spy), QStringList({"PART/SOURCE", "PART/PART", "BLOCK/CIRCLE"}));

    // A change that only takes the selection away reports the first part.
    spy.clear();
    tree()->selectionModel()->clearSelection();
    EXPECT_EQ(reported(spy), QStringList({"PART/-"}));
}

TEST_F(PathTreePage, ThePagesFollowTheSelectionBeforeItTravelsOn)
{
    QString shownWhenReported;
    // Connected on the page itself, the lambda runs inside the emitting call, so it sees the
    // properties table exactly as it stands when the signal goes out.
    QObject::connect(&page, &ChainAdmPanel1Widget::selectionChanged, &page, [&] {
        const QTableWidgetItem* name = properties()->findChild<QTableWidget*>()->item(0, 0);
        shownWhenReported = name ? name->text() : QStringLiteral("<empty>");
    });
    click(square());
    // "SQUARE" here means the properties page was updated before the selection was reported, not
    // after.
    EXPECT_EQ(shownWhenReported, "SQUARE");
}

TEST_F(PathTreePage, FocusOnObjectSelectsOrOnlyShows)
{
    click(part());
    QSignalSpy spy(&page, &ChainAdmPanel1Widget::selectionChanged);

    // With false the object is only shown: nothing is reported and the tree selection stays on
    // PART.
    emit properties()->focusOnObject(circle(), false);
    EXPECT_EQ(spy.count(), 0);
    ASSERT_EQ(selected().size(), 1);
    EXPECT_EQ(nameAt(selected().first()), "PART");

    // With true the tree moves its selection to CIRCLE and reports it like a click would.
    emit properties()->focusOnObject(circle(), true);
    ASSERT_EQ(selected().size(), 1);
    EXPECT_EQ(nameAt(selected().first()), "CIRCLE");
    ASSERT_FALSE(reported(spy).isEmpty());
    EXPECT_EQ(reported(spy).last(), "BLOCK/CIRCLE");
    // The circle was also scrolled into view: its rectangle overlaps the viewport.
    EXPECT_TRUE(tree()->viewport()->rect().intersects(tree()->visualRect(circle())));
}

TEST_F(PathTreePage, SelectAddsToTheSelection)
{
    page.select(part());
    page.select(block());
    EXPECT_EQ(selected().size(), 2) << "both parts are selected";
    QSignalSpy spy(&page, &ChainAdmPanel1Widget::selectionChanged);
    // Even with two parts already selected, only the newest index is reported, paired with its own
    // part BLOCK.
    page.select(circle());
    EXPECT_EQ(reported(spy), QStringList({"BLOCK/CIRCLE"}));
}

// An import selects every part it adds. The first click after it, on one of
// those parts or anywhere else, shows the item clicked on both pages and
// reports it.
TEST_F(PathTreePage, TheFirstClickAfterAnImportShowsTheItemClicked)
{
    struct Case
    {
        const char* what;
        QModelIndex item;
        const char* reported;
    };
    const Case cases[] = {
        {"the first part added", part(), "PART/PART"},
        {"the last part added", block(), "BLOCK/BLOCK"},
        {"an item inside a part added", square(), "PART/SQUARE"},
    };
    // Generate must remain enabled after every click below, whichever item was clicked.
    auto* generate = button(*page.findChild<PathGeneratorParamWidget*>(), "Generate");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // clear() drops both the selection and the current index, so every case starts from the
        // same two selected parts, as an import leaves them.
        tree()->selectionModel()->clear();
        page.select(part());
        page.select(block());
        ASSERT_EQ(selected().size(), 2);
        QSignalSpy spy(&page, &ChainAdmPanel1Widget::selectionChanged);

        const QModelIndex clicked = c.item;
        click(clicked);
        // The click replaces the two-part selection with the clicked item alone.
        EXPECT_EQ(selected(), QModelIndexList{clicked});
        ASSERT_FALSE(spy.isEmpty());
        EXPECT_EQ(reported(spy).last(), c.reported);
        const QTableWidgetItem* name = properties()->findChild<QTableWidget*>()->item(0, 0);
        ASSERT_NE(name, nullptr);
        // The properties table names the clicked item, not one of the parts selected before the
        // click.
        EXPECT_EQ(name->text(), nameAt(clicked));
        EXPECT_TRUE(generate->isEnabled());
    }
}

TEST_F(PathTreePage, ADoubleClickIsPassedOn)
{
    QSignalSpy spy(&page, &ChainAdmPanel1Widget::objectDoubleClicked);
    click(square());
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       tree()->visualRect(square()).center());
    // At least one emission is required; the last one must carry the double-clicked SQUARE.
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(nameAt(spy.last().at(0).value<QModelIndex>()), "SQUARE");
}

TEST_F(PathTreePage, ALocalCopyEndsUpSelectedAndShown)
{
    // insert() is an instance inside PART; only instances get an enabled "Create local copy"
    // button.
    click(insert());
    QSignalSpy spy(&page, &ChainAdmPanel1Widget::selectionChanged);
    button(*properties(), "Create local copy")->click();
    ASSERT_EQ(selected().size(), 1);
    const QModelIndex copy = selected().first();
    // The copy is an ordinary object, no longer an instance, and sits under the same part.
    EXPECT_FALSE(model.isInsert(copy));
    EXPECT_EQ(model.parent(copy), part());
    EXPECT_EQ(properties()->findChild<QTableWidget*>()->item(0, 0)->text(), nameAt(copy));
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(reported(spy).last(), "PART/" + nameAt(copy));
}

TEST_F(PathTreePage, PointsAndCommandsAreRelayed)
{
    QSignalSpy points(&page, &ChainAdmPanel1Widget::coordiantesChangedSignal);
    // The point passes through the page to coordiantesChangedSignal unchanged.
    page.pointSelectedSlot(Vertex3D(3, 4, 5));
    ASSERT_EQ(points.count(), 1);
    EXPECT_EQ(points.at(0).at(0).value<Vertex3D>(), Vertex3D(3, 4, 5));

    click(square());
    page.deleteCurrentPath();
    // Deleting the clicked SQUARE leaves PART with one child.
    EXPECT_EQ(model.rowCount(part()), 1);
}

TEST(PathTreePageWithoutModel, ShowsNothingAndIgnoresCommands)
{
    // Never given a model: every entry point below must return without emitting and without
    // filling the table.
    ChainAdmPanel1Widget page;
    QSignalSpy spy(&page, &ChainAdmPanel1Widget::selectionChanged);
    page.select(QModelIndex());
    page.updateFields();
    page.deleteCurrentPath();
    emit page.findChild<ChainDataDisp*>()->focusOnObject(QModelIndex(), true);
    EXPECT_EQ(spy.count(), 0);
    // findChild searches recursively, so it reaches the properties page's table inside the outer
    // page.
    EXPECT_EQ(page.findChild<QTableWidget*>()->rowCount(), 0);
}
