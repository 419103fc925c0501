/*
 * Tests ToolPathList, which keeps for each top-level part of a PathDataModel an ordered list of
 * tool path entries. Each entry is an id path from the root down to the tool path, together with
 * an active flag. The fixture builds parts from top-level tool paths, syncs the lists and clears
 * the signal spy, so each test counts only the toolPathListChanged signals that it causes itself.
 * The tests cover how sync pairs stored entries with the tree, moving and switching rows,
 * expanding instances and arrays into placements, stale and foreign entries, and the legacy
 * repair.
 */
#include "ModelTestSupport.h"

#include "pathmodel/ProjectFileWriter.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds a unit square at (x, 0) that carries a tool and is flagged as a top-level tool path; that
// flag is what sync lists.
std::unique_ptr<PathPrimitive> toolPath(const QString& name, double x, int tool = 1)
{
    auto chain = makeSquare(x, 0, 1, name);
    chain->setTool(tool, 1.0);
    chain->setTopLevelToolPath(true);
    return chain;
}

// Members are built in declaration order, so the model exists before lists binds to it and before
// the spy connects to its signal.
class ToolPathLists : public ::testing::Test
{
protected:
    PathDataModel model;
    ToolPathList& lists = *model.toolPathList();
    QSignalSpy changed{&model, &PathDataModel::toolPathListChanged};

    // A part "PART" with the given tool paths, listed.
    PathPrimitive* addPart(const QStringList& toolPaths, const QString& name = "PART")
    {
        auto part = makeCollection(name);
        // Each tool path sits 2 units to the right of the one before, at x = 0, 2, 4, and so on.
        double x = 0.0;
        for (const QString& tp : toolPaths) {
            add(*part, toolPath(tp, x));
            x += 2.0;
        }
        // The model takes ownership of the part, so the test keeps only the raw pointer looked up
        // from the returned index.
        PathPrimitive* raw = model.primitiveFromIndex(model.addPath(std::move(part), false));
        lists.sync();
        // Clearing after the sync makes every spy count in a test start from that test's own
        // actions.
        changed.clear();
        return raw;
    }

    QStringList namesOf(const PathPrimitive* part, bool active) const
    {
        QStringList names;
        // entriesFor returns only the entries whose flag equals active, in list order.
        for (const IndexWithTransformations& entry : lists.entriesFor(part, active)) {
            names << model.nameOf(entry.index);
        }
        return names;
    }
};

TEST(ToolPathListConstruction, NeedsModelAndRepository)
{
    PathDataModel model;
    // The model is checked before the repository, so a call missing both reports the model.
    EXPECT_EQ(errorOf([] { ToolPathList list(nullptr, nullptr); }),
              "Error: Path Data Model not defined in file .\\ToolPathList line number 77");
    EXPECT_EQ(errorOf([&] { ToolPathList list(&model, nullptr); }),
              "Error: Tool Repository not defined in file .\\ToolPathList line number 79");
}

TEST_F(ToolPathLists, SyncListsEveryToolPathOnceEnabled)
{
    PathPrimitive* part = addPart({"A", "B"});
    ASSERT_EQ(lists.count(part), 2);
    EXPECT_EQ(namesOf(part, true), QStringList({"A", "B"}));
    EXPECT_TRUE(namesOf(part, false).isEmpty());
    const QList<unsigned> path = lists.idPathAt(part, 0);
    // An id path runs root, part, tool path, one id per level.
    EXPECT_EQ(path, QList<unsigned>({model.root()->id(), part->id(), part->childAt(0)->id()}));
    EXPECT_FALSE(lists.sync()) << "nothing to change";
    EXPECT_EQ(changed.count(), 0);
    // A tool path child is not a part, so it has no list of its own.
    EXPECT_TRUE(lists.entriesFor(part->childAt(0), true).isEmpty()) << "no top-level part";
    EXPECT_EQ(lists.count(nullptr), 0);
}

TEST_F(ToolPathLists, MoveFlagsMovesAndSwitches)
{
    PathPrimitive* part = addPart({"A", "B", "C"});
    // The flags show 1 when a row can move down and 2 when it can move up. With three rows that
    // gives 1, 3 and 2, and 0 for an out-of-range row.
    EXPECT_EQ(lists.moveFlags(part, -1), 0);
    EXPECT_EQ(lists.moveFlags(part, 0), 1);
    EXPECT_EQ(lists.moveFlags(part, 1), 3);
    EXPECT_EQ(lists.moveFlags(part, 2), 2);
    EXPECT_EQ(lists.moveFlags(part, 3), 0);

    // These three moves are no-ops: up from the first row, down from the last row, and a row past
    // the end. None of them emits a signal.
    lists.move(part, 0, true);
    lists.move(part, 2, false);
    lists.move(part, 5, true);
    EXPECT_EQ(changed.count(), 0);
    // Moving C up from row 2 swaps it with B.
    lists.move(part, 2, true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(namesOf(part, true), QStringList({"A", "C", "B"}));

    // Setting a flag to the value it already has, or on a row that does not exist, emits nothing.
    lists.setActive(part, 0, true);
    lists.setActive(part, 7, false);
    EXPECT_EQ(changed.count(), 1);
    lists.setActive(part, 1, false);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(lists.isActive(part, 1));
    EXPECT_FALSE(lists.isActive(part, 9));
    EXPECT_EQ(namesOf(part, true), QStringList({"A", "B"}));
    EXPECT_EQ(namesOf(part, false), QStringList({"C"}));
    EXPECT_TRUE(lists.idPathAt(part, 3).isEmpty());
    EXPECT_FALSE(lists.selectionAt(part, 3).index.isValid());
    // Switching a row off leaves its position unchanged, so row 1 is still C.
    EXPECT_EQ(model.nameOf(lists.selectionAt(part, 1).index), QStringLiteral("C"));

    PathPrimitive* single = addPart({"ONLY"}, "SINGLE");
    EXPECT_EQ(lists.moveFlags(single, 0), 0);
}

TEST_F(ToolPathLists, NewToolPathsComeLastAndOthersKeepPlaceAndFlag)
{
    PathPrimitive* part = addPart({"FIRST"});
    lists.setActive(part, 0, false);
    // SECOND goes in front of FIRST in the tree, yet sync appends it. Existing entries keep their
    // place and their switched-off flag.
    model.insertChild(toolPath("SECOND", 5), model.indexOf(part), 0);
    changed.clear();
    EXPECT_TRUE(lists.sync());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(lists.count(part), 2);
    EXPECT_FALSE(lists.isActive(part, 0));
    EXPECT_TRUE(lists.isActive(part, 1));
    EXPECT_EQ(namesOf(part, true), QStringList({"SECOND"}));
}

TEST_F(ToolPathLists, InstancesGiveOneEntryPerWayWithTheirPlacements)
{
    // BLOCK owns TP directly, MID places BLOCK through instance K, and PART reaches BLOCK three
    // ways: through I1, through I2, and through J to K.
    auto block = makeCollection(QStringLiteral("BLOCK"));
    add(*block, toolPath("TP", 0));
    model.addPath(std::move(block), false);
    auto mid = makeCollection(QStringLiteral("MID"));
    add(*mid, named(makeInsert(QStringLiteral("BLOCK"), {1, 0, 0}, 0.0), "K"));
    model.addPath(std::move(mid), false);
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, named(makeInsert(QStringLiteral("BLOCK"), {10, 0, 0}, 0.0), "I1"));
    add(*part, named(makeInsert(QStringLiteral("BLOCK"), {0, 10, 0}, 90.0), "I2"));
    add(*part, named(makeInsert(QStringLiteral("MID"), {0, 0, 5}, 45.0), "J"));
    PathPrimitive* partPrimitive = model.primitiveFromIndex(model.addPath(std::move(part), false));
    lists.sync();

    // BLOCK was added first, so it is the root's first child. It is also a part, so it gets its
    // own list.
    const PathPrimitive* blockPrimitive = model.root()->childAt(0);
    const QList<IndexWithTransformations> own = lists.entriesFor(blockPrimitive, true);
    ASSERT_EQ(own.size(), 1);
    // TP is reached without any instance, so its entry carries no placements.
    EXPECT_TRUE(own.at(0).transformations.empty());

    const QList<IndexWithTransformations> placed = lists.entriesFor(partPrimitive, true);
    ASSERT_EQ(placed.size(), 3);
    for (const IndexWithTransformations& entry : placed) {
        EXPECT_EQ(model.nameOf(entry.index), QStringLiteral("TP"));
    }
    ASSERT_EQ(placed.at(0).transformations.size(), 1u);
    EXPECT_EQ(placed.at(0).transformations[0].offset, Vertex3D(10, 0, 0));
    ASSERT_EQ(placed.at(1).transformations.size(), 1u);
    EXPECT_EQ(placed.at(1).transformations[0].angle, 90.0);
    // Through J and then K: the inner instance's placement comes first.
    ASSERT_EQ(placed.at(2).transformations.size(), 2u);
    EXPECT_EQ(placed.at(2).transformations[0].offset, Vertex3D(1, 0, 0));
    EXPECT_EQ(placed.at(2).transformations[1].offset, Vertex3D(0, 0, 5));
    EXPECT_EQ(placed.at(2).transformations[1].angle, 45.0);

    // Deleting the tool path empties every list that reached it.
    changed.clear();
    // A single removal emits once, even though it empties the lists of both BLOCK and PART.
    model.removePath(own.at(0).index);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(lists.count(blockPrimitive), 0);
    EXPECT_EQ(lists.count(partPrimitive), 0);
    ProjectFileWriter out;
    lists.write(out);
    // Empty lists still write the begin and end markers.
    EXPECT_EQ(out.text(), QByteArray("PPLIST BEGIN\nPPLIST END\n"));
}

// A tool path reached through block arrays keeps one entry for its way, and
// that entry gives a placement for every copy: the panel cuts each of them.
TEST_F(ToolPathLists, ArraysOnTheWayGiveAPlacementForEveryCopy)
{
    auto hole = makeCollection(QStringLiteral("HOLE"));
    add(*hole, toolPath("TP", 0));
    model.addPath(std::move(hole), false);
    auto plate = makeCollection(QStringLiteral("PLATE"));
    auto row = std::make_unique<PathPrimitive>();
    // Offset 1 with a step of 2 gives three holes at x = 1, 3 and 5, which are the values
    // holeOffsets below expects.
    row->initInsert(QStringLiteral("HOLE"), {1, 0, 0}, 0.0, 3, 1, 2.0, 0.0);
    add(*plate, std::move(row));
    model.addPath(std::move(plate), false);
    auto part = makeCollection(QStringLiteral("PART"));
    auto plates = std::make_unique<PathPrimitive>();
    plates->initInsert(QStringLiteral("PLATE"), {0, 0, 0}, 90.0, 1, 2, 0.0, 10.0);
    add(*part, std::move(plates));
    PathPrimitive* partPrimitive = model.primitiveFromIndex(model.addPath(std::move(part), false));
    lists.sync();

    // The list holds one row per way through the tree; the copies appear only when entries are
    // expanded.
    ASSERT_EQ(lists.count(partPrimitive), 1);
    const QList<IndexWithTransformations> placed = lists.entriesFor(partPrimitive, true);
    ASSERT_EQ(placed.size(), 6);
    // The holes of the first plate, then those of the second: the inner
    // array's copies follow each other first, its placement first in each.
    const Vertex3D holeOffsets[] = {{1, 0, 0}, {3, 0, 0}, {5, 0, 0}};
    const Vertex3D plateOffsets[] = {{0, 0, 0}, {-10, 0, 0}};
    // Copy i pairs hole i % 3 with plate i / 3. For example, i = 4 gives the hole at (3, 0, 0) and
    // the plate at (-10, 0, 0).
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("copy " + std::to_string(i));
        EXPECT_EQ(model.nameOf(placed.at(i).index), QStringLiteral("TP"));
        ASSERT_EQ(placed.at(i).transformations.size(), 2u);
        EXPECT_EQ(placed.at(i).transformations[0].offset, holeOffsets[i % 3]);
        EXPECT_EQ(placed.at(i).transformations[0].angle, 0.0);
        EXPECT_EQ(placed.at(i).transformations[1].offset, plateOffsets[i / 3]);
        EXPECT_EQ(placed.at(i).transformations[1].angle, 90.0);
    }
    // A selection is one placement: the first copy of each array.
    const IndexWithTransformations selected = lists.selectionAt(partPrimitive, 0);
    ASSERT_EQ(selected.transformations.size(), 2u);
    EXPECT_EQ(selected.transformations[0].offset, holeOffsets[0]);
    EXPECT_EQ(selected.transformations[1].offset, plateOffsets[0]);
    // Switched off, every copy goes to the other side.
    lists.setActive(partPrimitive, 0, false);
    EXPECT_TRUE(lists.entriesFor(partPrimitive, true).isEmpty());
    EXPECT_EQ(lists.entriesFor(partPrimitive, false).size(), 6);
}

TEST_F(ToolPathLists, AnEntryThatNoLongerResolvesIsSkippedThenDropped)
{
    PathPrimitive* part = addPart({"A"});
    ToolPathList::Lists stale = lists.lists();
    // The last id names no child of the part, so this entry cannot resolve.
    stale[part->id()].prepend(ToolPathListEntry({model.root()->id(), part->id(), 999999u}, true));
    lists.setLists(stale);
    // setLists replaces every list at once and announces it with one signal.
    EXPECT_EQ(changed.count(), 1);

    // Entries that cannot be resolved are left out of entriesFor, so only A shows up.
    EXPECT_EQ(namesOf(part, true), QStringList({"A"}));
    // Row 0 is still the stale entry, so selecting it yields an invalid index until sync removes
    // it.
    EXPECT_FALSE(lists.selectionAt(part, 0).index.isValid());
    EXPECT_TRUE(lists.sync());
    EXPECT_EQ(lists.count(part), 1);
    EXPECT_EQ(model.nameOf(lists.selectionAt(part, 0).index), QStringLiteral("A"));
}

TEST_F(ToolPathLists, PathsAreComparedBelowTheRoot)
{
    PathPrimitive* part = addPart({"A", "B"});
    ToolPathList::Lists foreign;
    for (const ToolPathListEntry& entry : lists.lists().value(part->id())) {
        QList<unsigned> path = entry.idPath;
        // Only the root id is changed, so every id below the root still matches the tree.
        path[0] = 4242u;
        foreign[part->id()].append(ToolPathListEntry(path, false));
    }
    lists.setLists(foreign);
    // The root ids differ, yet sync finds nothing to change; the switched-off flags read in also
    // stay as they are.
    EXPECT_FALSE(lists.sync()) << "another root's id names the same tool paths";
    EXPECT_EQ(namesOf(part, false), QStringList({"A", "B"}));
}

TEST_F(ToolPathLists, SyncPairsEachPathWithOneEntryInListOrder)
{
    // Lists as a file may hold them: out of walk order, one path twice and
    // one path that the tree lacks.
    PathPrimitive* part = addPart({"A", "B", "C", "D"});
    const QList<ToolPathListEntry> walked = lists.lists().value(part->id());
    const QList<unsigned> gone = {model.root()->id(), part->id(), 999999u};
    ToolPathList::Lists read;
    // Read order is C switched off, a path missing from the tree, A switched on, and C again
    // switched on.
    read[part->id()] = {ToolPathListEntry(walked.at(2).idPath, false),
                        ToolPathListEntry(gone, true),
                        ToolPathListEntry(walked.at(0).idPath, true),
                        ToolPathListEntry(walked.at(2).idPath, true)};
    lists.setLists(read);
    changed.clear();

    EXPECT_TRUE(lists.sync());
    EXPECT_EQ(changed.count(), 1);
    // C keeps its place and flag, its second entry and the lost path go, and
    // B and D follow in the order of the tree.
    ASSERT_EQ(lists.count(part), 4);
    QStringList order;
    for (int row = 0; row < lists.count(part); ++row) {
        order << model.nameOf(lists.selectionAt(part, row).index) +
                     (lists.isActive(part, row) ? "" : " off");
    }
    // The first C keeps its place and flag. The missing path and the second C are dropped, and B
    // and D are appended in tree order.
    EXPECT_EQ(order, QStringList({"C off", "A", "B", "D"}));
    // Once sync has settled the lists, a second pass changes nothing.
    EXPECT_FALSE(lists.sync());
}

TEST_F(ToolPathLists, LegacyRepairListsAndMarksEveryToolPath)
{
    // Here the tool sits on CHAIN and on CONTAINER. RING1 and RING2 have no tool, and nothing is
    // flagged top-level yet.
    auto part = makeCollection(QStringLiteral("PART"));
    auto chain = makeSquare(0, 0, 1, QStringLiteral("CHAIN"));
    chain->setTool(1, 1.0);
    add(*part, std::move(chain));
    auto container = makeCollection(QStringLiteral("CONTAINER"));
    container->setTool(1, 1.0);
    add(*container, makeSquare(5, 0, 1, QStringLiteral("RING1")));
    add(*container, makeSquare(8, 0, 1, QStringLiteral("RING2")));
    add(*part, std::move(container));
    // There is no sync call here; legacyFixUp both sets the flags and builds the lists.
    PathPrimitive* p = model.primitiveFromIndex(model.addPath(std::move(part), false));

    lists.legacyFixUp();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(namesOf(p, true), QStringList({"CHAIN", "CONTAINER"}));
    EXPECT_TRUE(p->childAt(0)->isTopLevelToolPath());
    EXPECT_FALSE(p->childAt(1)->isTopLevelToolPath());
    // The container itself stays unflagged while its rings become top-level tool paths, but its
    // list row still names CONTAINER.
    EXPECT_TRUE(p->childAt(1)->childAt(0)->isTopLevelToolPath());
    EXPECT_TRUE(p->childAt(1)->childAt(1)->isTopLevelToolPath());

    lists.legacyFixUp();
    // A second repair leaves the list at two rows, which shows it does not duplicate entries.
    EXPECT_EQ(changed.count(), 2) << "announced even when nothing changed";
    EXPECT_EQ(lists.count(p), 2);
}

} // namespace
