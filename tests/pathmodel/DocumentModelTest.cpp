/*
 * Exercises PathDataModel, the Qt item model over the document's tree of path primitives, with
 * Qt's model checker attached and a recorder of the model's signals. Tests build parts with the
 * shared helpers, add them with addPath or addParts and change them through the model. They then
 * compare the tree, data roles, permission queries and the exact order of reset,
 * invalidateSelection and pathDataChanged signals. Removals and local copies invalidate inside one
 * reset, while a sibling move invalidates after it; geometry and property edits emit no reset.
 * Later tests cover local copies of inserts, id-path resolution and the open generation that locks
 * a part.
 */
#include "ModelTestSupport.h"

#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Every test runs the model under Qt's own checker, which verifies the item
// model contract after each reset and change.
class DocumentModel : public ::testing::Test
{
protected:
    // Members are built in declaration order, and the tester and recorder are built from the
    // model, so the model must come first.
    PathDataModel model;
    // Fatal mode stops the test at the first breach of the item model contract.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    // recorder.take() hands back the signals recorded since the last take, so each check sees only
    // what one step emitted.
    SignalRecorder recorder{model};

    // A top-level collection "PART" holding a chain "OUTLINE" of four lines
    // and an instance of the top-level block "BLOCK".
    QModelIndex addPartWithBlock()
    {
        // The block goes in first, so it takes top-level row 0 and the part row 1. The instance
        // refers to the block by name and is placed at (5,0,0), turned 90 degrees.
        auto block = makeCollection(QStringLiteral("BLOCK"));
        add(*block, named(makeLine({0, 0, 0}, {1, 0, 0}), QStringLiteral("BLOCKLINE")));
        model.addPath(std::move(block), false);
        auto part = makeCollection(QStringLiteral("PART"));
        add(*part, makeSquare(0, 0, 10, QStringLiteral("OUTLINE")));
        add(*part,
            named(makeInsert(QStringLiteral("BLOCK"), {5, 0, 0}, 90.0), QStringLiteral("INSERT1")));
        const QModelIndex index = model.addPath(std::move(part), false);
        // Drops the setup's signals so each test starts from an empty record.
        recorder.take();
        return index;
    }

    QColor colourOf(const QModelIndex& index) const
    {
        // The model gives an item's colour through the foreground role.
        return model.data(index, Qt::ForegroundRole).value<QColor>();
    }
};

TEST_F(DocumentModel, EmptyDocumentHasOnlyTheRoot)
{
    // With no parts, the root stands behind the invalid index: it has no index of its own, no
    // display text and no flags, but it has its own colour. The repository already holds one tool.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.index(0, 0).isValid());
    EXPECT_EQ(model.root()->name(), QStringLiteral("ROOT"));
    EXPECT_TRUE(model.root()->isCollection());
    EXPECT_EQ(model.primitiveFromIndex(QModelIndex()), model.root());
    EXPECT_FALSE(model.indexOf(model.root()).isValid());
    EXPECT_FALSE(model.indexOf(nullptr).isValid());
    EXPECT_EQ(colourOf(QModelIndex()), QColor(100, 100, 0, 255));
    EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Paths"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal).isValid());
    ASSERT_EQ(model.toolRepository()->count(), 1);
    EXPECT_EQ(model.toolRepository()->tool(1)->name(), QStringLiteral("default"));
    EXPECT_NE(model.toolPathList(), nullptr);
    EXPECT_FALSE(model.topLevelIndex(QModelIndex()).isValid());
}

TEST_F(DocumentModel, PresentsTheTreeWithNamesColoursAndFlags)
{
    const QModelIndex part = addPartWithBlock();
    ASSERT_TRUE(part.isValid());
    EXPECT_EQ(part.row(), 1);
    EXPECT_EQ(model.data(part).toString(), QStringLiteral("PART"));
    EXPECT_FALSE(model.parent(part).isValid());
    // Parts are only enabled and selectable; the flags include nothing else.
    EXPECT_EQ(model.flags(part), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    ASSERT_EQ(model.rowCount(part), 2);

    const QModelIndex chain = model.index(0, 0, part);
    const QModelIndex instance = model.index(1, 0, part);
    EXPECT_EQ(model.rowCount(chain), 4);
    EXPECT_EQ(model.rowCount(instance), 0);
    const QModelIndex line = model.index(2, 0, chain);
    EXPECT_EQ(model.parent(line), chain);
    EXPECT_EQ(model.parent(chain), part);
    EXPECT_EQ(model.topLevelIndex(line), part);
    EXPECT_EQ(model.topLevelIndex(part), part);
    // Column 1 carries no display data for a part.
    EXPECT_FALSE(model.data(model.index(0, 1, part)).isValid());

    // Geometry without a tool is blue, while collections and instances are black. Giving the chain
    // a tool turns it black, and the part stays black with one.
    EXPECT_EQ(colourOf(chain), QColor(0, 0, 255, 255));
    EXPECT_EQ(colourOf(line), QColor(0, 0, 255, 255));
    EXPECT_EQ(colourOf(part), QColor(0, 0, 0, 255));
    EXPECT_EQ(colourOf(instance), QColor(0, 0, 0, 255));
    model.primitiveFromIndex(chain)->setTool(1, 1.0);
    EXPECT_EQ(colourOf(chain), QColor(0, 0, 0, 255));
    model.primitiveFromIndex(part)->setTool(1, 1.0);
    EXPECT_EQ(colourOf(part), QColor(0, 0, 0, 255));
}

TEST_F(DocumentModel, WrappingPutsEachContourAloneInACollectionNamedAfterIt)
{
    // Passing true wraps: the contour goes into a new collection named after it and is itself
    // renamed SOURCE.
    const QModelIndex top = model.addPath(makeSquare(0, 0, 5, QStringLiteral("CHAIN3")), true);
    ASSERT_TRUE(top.isValid());
    EXPECT_EQ(model.nameOf(top), QStringLiteral("CHAIN3"));
    EXPECT_TRUE(model.primitiveFromIndex(top)->isCollection());
    ASSERT_EQ(model.rowCount(top), 1);
    const QModelIndex source = model.index(0, 0, top);
    EXPECT_EQ(model.nameOf(source), QStringLiteral("SOURCE"));
    EXPECT_TRUE(model.primitiveFromIndex(source)->isChain());
    // The SOURCE child is locked in place, while its wrapper can be moved and deleted; neither can
    // be renamed.
    EXPECT_FALSE(model.canRename(source));
    EXPECT_FALSE(model.canMove(source));
    EXPECT_FALSE(model.canDelete(source));
    EXPECT_TRUE(model.canMove(top));
    EXPECT_TRUE(model.canDelete(top));
    EXPECT_FALSE(model.canRename(top));
}

TEST_F(DocumentModel, WrappingLeavesInstancesWaypointsAndOrderAlone)
{
    auto drawing = makeCollection(QStringLiteral("DRAWING"));
    add(*drawing, makeSquare(0, 0, 5, QStringLiteral("C1")));
    add(*drawing, named(makeInsert(QStringLiteral("B"), {0, 0, 0}, 0.0), QStringLiteral("I1")));
    auto waypoint = std::make_unique<PathPrimitive>();
    waypoint->initWaypoint({1, 2, 3});
    waypoint->setName(QStringLiteral("W1"));
    add(*drawing, std::move(waypoint));
    add(*drawing, named(makeLine({0, 0, 0}, {3, 0, 0}), QStringLiteral("L1")));

    // Wrapping works on the drawing's children. The contour C1 becomes a collection, the insert
    // and waypoint keep their kind, the line L1 is wrapped like a contour, and all four keep their
    // order.
    const QModelIndex top = model.addPath(std::move(drawing), true);
    ASSERT_EQ(model.rowCount(top), 4);
    const QStringList expected = {"C1", "I1", "W1", "L1"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(model.nameOf(model.index(row, 0, top)), expected.at(row));
    }
    EXPECT_TRUE(model.primitiveFromIndex(model.index(0, 0, top))->isCollection());
    EXPECT_TRUE(model.isInsert(model.index(1, 0, top)));
    EXPECT_EQ(model.primitiveFromIndex(model.index(2, 0, top))->type(), PrimitiveType::WAYPOINT);
    EXPECT_EQ(model.nameOf(model.index(0, 0, model.index(3, 0, top))), QStringLiteral("SOURCE"));
}

TEST_F(DocumentModel, AddingResetsAndAnnounces)
{
    // One reset brackets the change, and pathDataChanged follows it.
    model.addPath(makeSquare(0, 0, 1), true);
    EXPECT_EQ(recorder.take(), sequence({"aboutToReset", "reset", "pathDataChanged"}));
}

TEST_F(DocumentModel, AddingTheManyPartsOfADrawingIsOneChange)
{
    model.addPath(makeSquare(0, 0, 1, QStringLiteral("OLD")), false);
    recorder.take();
    std::vector<std::unique_ptr<PathPrimitive>> parts;
    for (int p = 0; p < 50; ++p) {
        auto part = makeCollection(QStringLiteral("P%1").arg(p));
        add(*part, makeSquare(p, 0, 1));
        parts.push_back(std::move(part));
    }
    // Fifty parts give one reset, not fifty. They are appended after the existing OLD part, so
    // part p lands on row p + 1.
    const QList<QModelIndex> added = model.addParts(std::move(parts), true);
    EXPECT_EQ(recorder.take(), sequence({"aboutToReset", "reset", "pathDataChanged"}));
    ASSERT_EQ(added.size(), 50);
    ASSERT_EQ(model.rowCount(), 51);
    for (int p = 0; p < 50; ++p) {
        EXPECT_EQ(added[p], model.index(p + 1, 0));
        EXPECT_EQ(model.nameOf(added[p]), QStringLiteral("P%1").arg(p));
    }
}

TEST_F(DocumentModel, RemovingReportsEveryPrimitiveChildrenFirstThenResetsOnce)
{
    auto part = makeCollection(QStringLiteral("PART"));
    auto inner = makeCollection(QStringLiteral("INNER"));
    add(*inner, named(makeLine({0, 0, 0}, {1, 0, 0}), QStringLiteral("A")));
    add(*inner, named(makeLine({1, 0, 0}, {2, 0, 0}), QStringLiteral("B")));
    add(*part, std::move(inner));
    const QModelIndex index = model.addPath(std::move(part), false);
    recorder.take();

    // Every primitive under the part is invalidated children first, A and B before INNER before
    // PART, all between the start and end of the reset.
    model.removePath(index);
    EXPECT_EQ(recorder.take(),
              sequence({"aboutToReset", "invalidate A", "invalidate B", "invalidate INNER",
                        "invalidate PART", "reset", "pathDataChanged"}));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DocumentModel, RemoveAllRemovesPartByPartAndAnnouncesOnce)
{
    model.addPath(named(makeCollection(), QStringLiteral("P1")), false);
    model.addPath(named(makeCollection(), QStringLiteral("P2")), false);
    auto third = makeCollection(QStringLiteral("P3"));
    add(*third, named(makeLine({0, 0, 0}, {1, 0, 0}), QStringLiteral("L3")));
    model.addPath(std::move(third), false);
    recorder.take();
    // Each part reported still finds its own row: those before it are gone,
    // those after it have not moved.
    QList<int> rows;
    QObject::connect(&model, &PathDataModel::invalidateSelection, &model,
                     [&](const QModelIndex& index) {
                         if (!index.parent().isValid()) {
                             rows << index.row();
                         }
                     });
    // P1 and P2 have no children; P3's line L3 is reported before P3 itself.
    model.removeAll();
    EXPECT_EQ(recorder.take(),
              sequence({"aboutToReset", "invalidate P1", "invalidate P2", "invalidate L3",
                        "invalidate P3", "reset", "pathDataChanged"}));
    EXPECT_EQ(rows, QList<int>({0, 1, 2}));
    EXPECT_EQ(model.rowCount(), 0);
    // removeAll on an empty model emits nothing, not even a reset.
    model.removeAll();
    EXPECT_TRUE(recorder.take().isEmpty());
}

TEST_F(DocumentModel, LocalCopyReplacesTheInstanceInPlace)
{
    const QModelIndex part = addPartWithBlock();
    const QModelIndex instance = model.index(1, 0, part);
    // Only the instance is invalidated, and the copy takes its row under the same parent.
    const QModelIndex copy = model.createLocalCopy(instance);
    EXPECT_EQ(recorder.take(),
              sequence({"aboutToReset", "invalidate INSERT1", "reset", "pathDataChanged"}));
    ASSERT_TRUE(copy.isValid());
    EXPECT_EQ(copy.row(), 1);
    EXPECT_EQ(model.parent(copy), part);
    const PathPrimitive* placed = model.primitiveFromIndex(copy);
    EXPECT_TRUE(placed->isCollection());
    ASSERT_EQ(placed->childCount(), 1);
    // The block's line (0,0)-(1,0) turned by 90 degrees and moved to (5,0).
    EXPECT_EQ(placed->childAt(0)->endpoint(false), Vertex3D(5, 0, 0));
    EXPECT_EQ(placed->childAt(0)->endpoint(true), Vertex3D(5, 1, 0));
}

TEST_F(DocumentModel, LocalCopyOfSomethingElseChangesNothing)
{
    const QModelIndex part = addPartWithBlock();
    // A chain is not an instance, and an insert whose block MISSING is not in the document cannot
    // be expanded. Both return an invalid index, leave the item in place and emit nothing.
    EXPECT_FALSE(model.createLocalCopy(model.index(0, 0, part)).isValid());
    auto orphan = makeCollection(QStringLiteral("HOLDER"));
    add(*orphan, makeInsert(QStringLiteral("MISSING"), {0, 0, 0}, 0.0));
    const QModelIndex holder = model.addPath(std::move(orphan), false);
    recorder.take();
    EXPECT_FALSE(model.createLocalCopy(model.index(0, 0, holder)).isValid());
    EXPECT_TRUE(model.isInsert(model.index(0, 0, holder)));
    EXPECT_TRUE(recorder.take().isEmpty());
}

TEST_F(DocumentModel, GeometryEditsOnlyAnnounceTheChange)
{
    const QModelIndex top = model.addPath(makeSquare(0, 0, 10, QStringLiteral("S")), true);
    const QModelIndex source = model.index(0, 0, top);
    recorder.take();

    // Reversing the wrapped square keeps its start at the origin and emits only pathDataChanged.
    model.swapDirection(source);
    EXPECT_EQ(recorder.take(), sequence({"pathDataChanged"}));
    EXPECT_EQ(model.primitiveFromIndex(source)->endpoint(false), Vertex3D(0, 0, 0));
    EXPECT_EQ(model.primitiveFromIndex(source)->childAt(0)->endpoint(true), Vertex3D(0, 10, 0));

    // The SOURCE child refuses to move. Moving its wrapper by (1,2,0) moves it along, so the
    // square then starts at (1,2,0).
    model.translate(source, {1, 1, 0});
    EXPECT_TRUE(recorder.take().isEmpty()) << "the source itself cannot be moved";
    model.translate(top, {1, 2, 0});
    EXPECT_EQ(recorder.take(), sequence({"pathDataChanged"}));
    EXPECT_EQ(model.primitiveFromIndex(source)->childAt(0)->endpoint(false), Vertex3D(1, 2, 0));
}

TEST_F(DocumentModel, PropertyEditsAnnounceTheOneRow)
{
    const QModelIndex part = addPartWithBlock();
    const QModelIndex chain = model.index(0, 0, part);
    // A property edit announces the path data and one dataChanged for the edited row.
    model.setName(chain, QStringLiteral("RENAMED"));
    EXPECT_EQ(recorder.take(), sequence({"pathDataChanged", "dataChanged 0 one"}));
    EXPECT_EQ(model.nameOf(chain), QStringLiteral("RENAMED"));

    model.setSafeDepth(chain, 2.5);
    EXPECT_EQ(recorder.take(), sequence({"pathDataChanged", "dataChanged 0 one"}));
    EXPECT_EQ(model.safeDepthOf(chain), 2.5);

    // setTool leaves geometry without a tool alone. Only after the chain gets tool 1 directly can
    // the model change it to tool 2 with feed override 0.5.
    model.setTool(chain, 2, 0.5);
    EXPECT_TRUE(recorder.take().isEmpty()) << "geometry without a tool gets none this way";
    model.primitiveFromIndex(chain)->setTool(1, 1.0);
    model.setTool(chain, 2, 0.5);
    EXPECT_EQ(recorder.take(), sequence({"pathDataChanged", "dataChanged 0 one"}));
    EXPECT_EQ(model.toolOf(chain), 2);
    EXPECT_EQ(model.primitiveFromIndex(chain)->feedOverride(), 0.5);
}

TEST_F(DocumentModel, InsertingAChildKeepsTheContainersOwnConnectionType)
{
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, named(makeChain(), QStringLiteral("TARGET")));
    const QModelIndex top = model.addPath(std::move(part), false);
    const QModelIndex target = model.index(0, 0, top);
    PathPrimitive* chain = model.primitiveFromIndex(target);
    recorder.take();

    // The first line goes into the empty chain. The second, inserted at row 1, starts at (10,5),
    // away from the first line's end at (10,0). So a connecting line from (10,0) to (10,5) goes
    // between them, and the new line ends up on row 2; the chain's auto-connect type stays NONE.
    model.insertChild(makeLine({0, 0, 0}, {10, 0, 0}), target, 1);
    EXPECT_EQ(recorder.take(), sequence({"aboutToReset", "reset", "pathDataChanged"}));
    const QModelIndex second = model.insertChild(makeLine({10, 5, 0}, {20, 5, 0}), target, 1);
    ASSERT_EQ(chain->childCount(), 3) << "a connecting line closes the gap";
    EXPECT_EQ(second.row(), 2);
    EXPECT_EQ(chain->childAt(1)->endpoint(false), Vertex3D(10, 0, 0));
    EXPECT_EQ(chain->childAt(1)->endpoint(true), Vertex3D(10, 5, 0));
    EXPECT_EQ(chain->autoConnectType(), AutoConnectType::NONE);

    // A degenerate part is refused: no index, nothing added.
    EXPECT_FALSE(model.insertChild(makeLine({20, 5, 0}, {20, 5, 0}), target, 0).isValid());
    EXPECT_EQ(chain->childCount(), 3);
}

TEST_F(DocumentModel, MovingASiblingResetsThenDropsTheOldIndex)
{
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, named(makeCollection(), QStringLiteral("FIRST")));
    add(*part, named(makeCollection(), QStringLiteral("SECOND")));
    const QModelIndex top = model.addPath(std::move(part), false);
    const QModelIndex second = model.index(1, 0, top);
    EXPECT_TRUE(model.canMoveSibling(second, true));
    EXPECT_FALSE(model.canMoveSibling(second, false));
    recorder.take();

    // Moving SECOND up puts it on row 0; the old index is invalidated after the reset, not inside
    // it as in a removal.
    const QModelIndex moved = model.moveSibling(second, true);
    EXPECT_EQ(recorder.take(),
              sequence({"aboutToReset", "reset", "invalidate SECOND", "pathDataChanged"}));
    EXPECT_EQ(moved.row(), 0);
    EXPECT_EQ(model.nameOf(moved), QStringLiteral("SECOND"));
    // The first row cannot move further up: the move returns an invalid index and emits no
    // signals.
    EXPECT_FALSE(model.moveSibling(moved, true).isValid());
    EXPECT_TRUE(recorder.take().isEmpty());
}

TEST_F(DocumentModel, InsertingASiblingBesideATopLevelPartDoesNothing)
{
    const QModelIndex part = addPartWithBlock();
    // Top-level parts get no siblings this way. Beside a child of the part, true puts the new
    // collection before that child, on row 1 where the instance was.
    model.insertSibling(part, true, makeCollection());
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_EQ(model.rowCount(), 2);

    model.insertSibling(model.index(1, 0, part), true, named(makeCollection(), "NEW"));
    EXPECT_EQ(recorder.take(), sequence({"aboutToReset", "reset", "pathDataChanged"}));
    EXPECT_EQ(model.nameOf(model.index(1, 0, part)), QStringLiteral("NEW"));
}

TEST_F(DocumentModel, PermissionTests)
{
    const QModelIndex part = addPartWithBlock();
    const QModelIndex chain = model.index(0, 0, part);
    const QModelIndex line = model.index(0, 0, chain);
    const QModelIndex instance = model.index(1, 0, part);

    EXPECT_TRUE(model.canDelete(chain));
    EXPECT_FALSE(model.canDelete(line)) << "parts of a chain stay with it";
    EXPECT_FALSE(model.canMove(line));
    EXPECT_FALSE(model.canSwapDirection(line));
    EXPECT_TRUE(model.canSwapDirection(chain));
    EXPECT_TRUE(model.canRename(line));
    EXPECT_FALSE(model.canRename(part));
    EXPECT_FALSE(model.canDelete(QModelIndex()));
    EXPECT_TRUE(model.canGenerate(chain));
    EXPECT_TRUE(model.canGenerate(instance));
    EXPECT_FALSE(model.canGenerate(line)) << "a part of a chain is offset with its chain";
    EXPECT_FALSE(model.canGenerate(QModelIndex()));
    EXPECT_TRUE(model.isInsert(instance));
    EXPECT_TRUE(model.isPath(chain));
    EXPECT_FALSE(model.isPath(part));
    EXPECT_TRUE(model.parentIsChain(line));
    // A chain without a tool cannot have its tool set, matching the refused setTool in
    // PropertyEditsAnnounceTheOneRow.
    EXPECT_FALSE(model.canSetTool(chain));

    // An open generation on the chain locks its whole part: the part, the chain and the sibling
    // instance can no longer be deleted, moved or reversed, though renaming still works. Closing
    // the generation lifts the lock.
    model.beginGeneration(chain, GenerationParams());
    for (const QModelIndex& index : {part, chain, instance}) {
        EXPECT_FALSE(model.canDelete(index));
        EXPECT_FALSE(model.canMove(index));
        EXPECT_FALSE(model.canSwapDirection(index));
    }
    EXPECT_FALSE(model.canMoveSibling(instance, true));
    EXPECT_TRUE(model.canRename(chain));
    model.endGeneration(true);
    EXPECT_TRUE(model.canDelete(chain));
}

TEST_F(DocumentModel, QueriesOfTheInvalidIndex)
{
    // Queries on the invalid index give empty or zero values instead of failing.
    EXPECT_EQ(model.nameOf(QModelIndex()), QString());
    EXPECT_EQ(model.toolOf(QModelIndex()), 0);
    EXPECT_EQ(model.safeDepthOf(QModelIndex()), 0.0);
    EXPECT_FALSE(model.boundingBoxOf(QModelIndex()).isValid());
    const Transformation t = model.transformationOf(QModelIndex());
    EXPECT_EQ(t.angle, 0.0);
    EXPECT_EQ(t.offset, Vertex3D());
}

TEST_F(DocumentModel, ResolvingIdPaths)
{
    const QModelIndex part = addPartWithBlock();
    const PathPrimitive* partPrimitive = model.primitiveFromIndex(part);
    const PathPrimitive* instance = partPrimitive->childAt(1);
    const PathPrimitive* block = model.root()->childAt(0);
    const unsigned rootId = model.root()->id();

    // An id path starts at the root; the root's id alone resolves to no index.
    EXPECT_TRUE(model.resolveIdPath({rootId}, nullptr).isEmpty());
    // Root, part, instance, block and block line give four indices. The root gets none, and the
    // block behind the instance is given by its own top-level index.
    const QList<QModelIndex> all = model.resolveIdPath(
        {rootId, partPrimitive->id(), instance->id(), block->id(), block->childAt(0)->id()},
        nullptr);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.at(2), model.indexOf(block)) << "a block is given by its own index";
    // The filter keeps only the entries it accepts, here the instance. The first id can be
    // anything, because it stands for the root and is not compared.
    const QList<QModelIndex> filtered = model.resolveIdPath(
        {12345u, partPrimitive->id(), instance->id()}, &ToolPathList::isInsertOrHasTool);
    ASSERT_EQ(filtered.size(), 1) << "the root's id is not compared";
    EXPECT_EQ(filtered.at(0), model.indexOf(instance));
    // An id that matches nothing at its step throws an error naming a wrong search path.
    EXPECT_NE(errorOf([&] {
                  model.resolveIdPath({rootId, 999999u}, nullptr);
              }).find("wrong search path"),
              std::string::npos);
    // The instance's transformation carries the 90-degree angle it was placed with.
    EXPECT_EQ(model.transformationOf(model.indexOf(instance)).angle, 90.0);
}

// A part of many contours: every path through it resolves to its contour and
// row, also after the part changed between two look-ups.
TEST_F(DocumentModel, ResolvingIdPathsThroughALargePartFollowsItsChanges)
{
    auto part = makeCollection(QStringLiteral("PART"));
    for (int i = 0; i < 200; ++i) {
        add(*part, makeSquare(20.0 * i, 0, 10, QStringLiteral("S%1").arg(i)));
    }
    const QModelIndex partIndex = model.addPath(std::move(part), false);
    const PathPrimitive* partPrimitive = model.primitiveFromIndex(partIndex);
    const unsigned rootId = model.root()->id();
    // For each contour, the path root, part, contour must resolve to exactly two indices: the part
    // and the contour at its current row.
    auto resolvesEveryContour = [&] {
        for (int row = 0; row < partPrimitive->childCount(); ++row) {
            const PathPrimitive* contour = partPrimitive->childAt(row);
            const QList<QModelIndex> way =
                model.resolveIdPath({rootId, partPrimitive->id(), contour->id()}, nullptr);
            ASSERT_EQ(way.size(), 2);
            EXPECT_EQ(way.at(1), model.indexOf(contour)) << row;
            EXPECT_EQ(way.at(1).row(), row);
            EXPECT_EQ(model.primitiveFromIndex(way.at(1)), contour);
        }
    };
    resolvesEveryContour();

    // Removing row 10, moving row 150 up and inserting NEW at row 0 leaves 200 - 1 + 1 contours,
    // with rows shifted around each change.
    const unsigned removed = partPrimitive->childAt(10)->id();
    model.removePath(model.index(10, 0, partIndex));
    model.moveSibling(model.index(150, 0, partIndex), true);
    model.insertChild(makeSquare(0, 50, 10, QStringLiteral("NEW")), partIndex, 0);
    ASSERT_EQ(partPrimitive->childCount(), 200);
    resolvesEveryContour();
    // The removed contour's id no longer resolves.
    EXPECT_NE(errorOf([&] {
                  model.resolveIdPath({rootId, partPrimitive->id(), removed}, nullptr);
              }).find("wrong search path"),
              std::string::npos);
    // A contour's own parts, fewer than the part's, resolve through it.
    const PathPrimitive* square = partPrimitive->childAt(3);
    const QList<QModelIndex> way = model.resolveIdPath(
        {rootId, partPrimitive->id(), square->id(), square->childAt(2)->id()}, nullptr);
    ASSERT_EQ(way.size(), 3);
    EXPECT_EQ(way.at(2), model.indexOf(square->childAt(2)));
}

TEST_F(DocumentModel, OpeningAGenerationIsChecked)
{
    const QModelIndex part = addPartWithBlock();
    const QModelIndex chain = model.index(0, 0, part);
    // A generation is refused for the invalid index, for a part of a chain and for a top-level
    // path that already has a tool; none of these refusals leaves a generation open.
    EXPECT_NE(errorOf([&] {
                  model.beginGeneration(QModelIndex(), GenerationParams());
              }).find("NULL ptr argument - how should i work with this?"),
              std::string::npos);
    EXPECT_NE(errorOf([&] {
                  model.beginGeneration(model.index(0, 0, chain), GenerationParams());
              }).find("not for one of its parts"),
              std::string::npos);
    auto toolPath = makeSquare(0, 0, 1, QStringLiteral("TOP"));
    toolPath->setTool(1, 1.0);
    const QModelIndex topToolPath = model.addPath(std::move(toolPath), false);
    EXPECT_NE(errorOf([&] {
                  model.beginGeneration(topToolPath, GenerationParams());
              }).find("top-level tool path"),
              std::string::npos);
    EXPECT_FALSE(model.isGenerationOpen());

    model.beginGeneration(chain, GenerationParams());
    // Only one generation can be open at a time. A second begin throws, endGeneration(false)
    // closes the first, and removeAll closes one that is still open.
    EXPECT_NE(errorOf([&] {
                  model.beginGeneration(chain, GenerationParams());
              }).find("Error: object already in use in file .\\PathDataModel line number 379"),
              std::string::npos);
    model.endGeneration(false);
    EXPECT_FALSE(model.isGenerationOpen());
    model.beginGeneration(chain, GenerationParams());
    model.removeAll();
    EXPECT_FALSE(model.isGenerationOpen()) << "removing everything closes the generation";
}

TEST_F(DocumentModel, GeneratedNames)
{
    GenerationParams params;
    params.namePrefix = QStringLiteral("TOOLPATH");
    // The name is the prefix, the source name, then outline or pocket, separated by spaces; an
    // empty source name leaves two spaces.
    EXPECT_EQ(PathDataModel::generatedName(params, QStringLiteral("N")),
              QStringLiteral("TOOLPATH N outline"));
    params.pocketing = true;
    EXPECT_EQ(PathDataModel::generatedName(params, QString()), QStringLiteral("TOOLPATH  pocket"));
}

TEST_F(DocumentModel, SignalSpiesCountTheAnnouncements)
{
    QSignalSpy data(&model, &PathDataModel::pathDataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy invalidated(&model, &PathDataModel::invalidateSelection);
    const QModelIndex part = addPartWithBlock();
    model.removePath(model.index(0, 0, part));
    // The spies start before the setup: addPartWithBlock makes two addPath calls, each with one
    // reset and one pathDataChanged, and removing the chain adds a third of each.
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(data.count(), 3);
    EXPECT_EQ(invalidated.count(), 5) << "the chain's four lines, then the chain";
}

} // namespace
