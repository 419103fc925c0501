/*
 * Drives PathDataModel through whole generations and checks what each step leaves behind.
 * beginGeneration opens a generation over a source index, each generate call runs one pass and
 * reports through its flag whether the generation is exhausted, and endGeneration accepts with
 * true or cancels with false. The tests check the tree shape, the names and boxes of containers
 * and rings, and the model signals seen by a SignalRecorder. They also check the tool-path list
 * and the pocket stops. The document text written by ProjectFile is compared before and after, to
 * show that a cancel or a failure restores the model.
 */
#include "ModelTestSupport.h"

#include "pathmodel/OffsetTestSupport.h"
#include "pathmodel/Tolerances.h"

#include "pathmodel/ProjectFile.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

QStringList withoutResets(QStringList events)
{
    // removeAll drops every occurrence, so any number of reset pairs vanish and only the other
    // signals are left to compare.
    events.removeAll(QStringLiteral("aboutToReset"));
    events.removeAll(QStringLiteral("reset"));
    return events;
}

// A drawn 10 x 10 square, counter-clockwise, imported and so wrapped: the
// part "CONTOUR" holding the square as "SOURCE".
class Generation : public ::testing::Test
{
protected:
    PathDataModel model;
    // The tester watches every change the model reports and, in Fatal mode, aborts the test on the
    // first inconsistency.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QModelIndex part;

    void SetUp() override
    {
        // The square is row 0 of the part, so a container generated beside it lands at row 1.
        part = model.addPath(makeSquare(0, 0, 10, QStringLiteral("CONTOUR")), true);
    }

    static GenerationParams outline(int tool = 1)
    {
        // With endDepth 3 every ring lies at z = -3, safeDepth 2 becomes workSafeDepth 2, and
        // feedFactor 0.8 becomes feedOverride 0.8.
        GenerationParams params;
        params.namePrefix = QStringLiteral("TOOLPATH");
        params.offset = 1.0;
        params.endDepth = 3.0;
        params.safeDepth = 2.0;
        params.feedFactor = 0.8;
        params.tool = tool;
        return params;
    }

    static GenerationParams pocket(int tool = 1)
    {
        // On the 10 x 10 square the first ring comes 1 inside (8 wide), and each later ring comes
        // 1.5 further in (5 wide, then 2 wide); the step after that has no room left.
        GenerationParams params = outline(tool);
        params.offset = -1.0;
        params.pocketingOffset = -1.5;
        params.pocketing = true;
        return params;
    }

    // Serialising the whole model gives one string that can be compared before and after a
    // generation.
    QString document() const { return QString::fromUtf8(ProjectFile::toText(model)); }

    const PathPrimitive* at(const QModelIndex& index) const
    {
        return model.primitiveFromIndex(index);
    }

    // Runs passes until the generation is exhausted; answers their number.
    int generateAll(bool* done = nullptr)
    {
        bool exhausted = false;
        int passes = 0;
        // The cap of 50 passes keeps a generation that never reports exhaustion from hanging the
        // test.
        while (!exhausted && passes < 50) {
            model.generate(&exhausted);
            ++passes;
        }
        if (done != nullptr) {
            *done = exhausted;
        }
        // The count includes the final pass, the one that found nothing left and set the flag.
        return passes;
    }
};

TEST_F(Generation, OutlineAcceptedKeepsItsContainerBesideTheSource)
{
    SignalRecorder recorder(model);
    model.beginGeneration(part, outline());
    // Opening a generation changes nothing visible; only a pass emits signals.
    EXPECT_TRUE(recorder.take().isEmpty());
    bool done = true;
    model.generate(&done);
    EXPECT_FALSE(done) << "an outline's step is queued, never run";
    EXPECT_EQ(recorder.take(), sequence({"aboutToReset", "reset", "toolPathListChanged",
                                         "pathDataChanged"}))
        << "the pass inserts the container and its ring in one reset";

    ASSERT_EQ(model.rowCount(part), 2);
    // Row 0 stays the source and row 1 is the new container.
    const QModelIndex container = model.index(1, 0, part);
    EXPECT_EQ(model.nameOf(container), QStringLiteral("TOOLPATH CONTOUR outline"));
    EXPECT_TRUE(at(container)->isCollection());
    EXPECT_EQ(at(container)->toolId(), 1);
    EXPECT_EQ(at(container)->feedOverride(), 0.8);
    ASSERT_EQ(model.rowCount(container), 1);
    const PathPrimitive* result = at(model.index(0, 0, container));
    EXPECT_EQ(result->name(), QStringLiteral("SUBCHAIN0"));
    EXPECT_TRUE(result->isChain());
    EXPECT_TRUE(result->isTopLevelToolPath());
    EXPECT_EQ(result->workSafeDepth(), 2.0);
    EXPECT_EQ(result->toolId(), 1);
    const BoundingBox box = result->boundingBox();
    // The outline lies 1 outside the square: 0 - 1 = -1 and 10 + 1 = 11, at z = -3 from endDepth.
    EXPECT_EQ(box.min(), Vertex3D(-1, -1, -3));
    EXPECT_EQ(box.max(), Vertex3D(11, 11, -3));

    // errorOf answers the text of the exception thrown by the call, so a pass after the last one
    // raises an error mentioning "finished".
    EXPECT_NE(errorOf([&] { model.generate(&done); }).find("finished"), std::string::npos)
        << "an outline has one pass";
    model.endGeneration(true);
    EXPECT_FALSE(model.isGenerationOpen());
    EXPECT_EQ(model.rowCount(part), 2);
    // After acceptance the part's tool-path list has exactly one entry, and it points at the
    // container.
    const QList<IndexWithTransformations> entries =
        model.toolPathList()->entriesFor(at(part), true);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).index, container);
}

TEST_F(Generation, OutlineCancelledLeavesTheDocumentAsBefore)
{
    // The text is taken before beginGeneration, so the comparison covers the whole
    // open-generate-cancel cycle.
    const QString before = document();
    model.beginGeneration(part, outline());
    model.generate(nullptr);
    // Recording starts only now, so only the signals of the cancel are checked.
    SignalRecorder recorder(model);
    model.endGeneration(false);
    // The ring's pieces, the ring and the container, each reported before it
    // goes; then one reset, the lists and the redraw.
    const QStringList events = withoutResets(recorder.take());
    // Several invalidations may precede these, so only the last four events are compared.
    ASSERT_GE(events.size(), 4);
    EXPECT_EQ(events.mid(events.size() - 4),
              sequence({"invalidate SUBCHAIN0", "invalidate TOOLPATH CONTOUR outline",
                        "toolPathListChanged", "pathDataChanged"}));
    EXPECT_FALSE(model.isGenerationOpen());
    EXPECT_EQ(document(), before);
}

TEST_F(Generation, GenerateAndCancelOverManyContoursAreOneAnnouncedChangeEach)
{
    // A drawing of forty contours with outlines already accepted, its list
    // rearranged by the user; then a second generation over all of them.
    auto drawing = makeCollection(QStringLiteral("DRAWING"));
    for (int i = 0; i < 40; ++i) {
        // The squares are 10 wide and 20 apart, so the forty contours never overlap and each gets
        // its own outline.
        add(*drawing, makeSquare(i * 20.0, 0, 10, QStringLiteral("C%1").arg(i)));
    }
    const QModelIndex many = model.addPath(std::move(drawing), true);
    const PathPrimitive* manyPart = at(many);
    ToolPathList& lists = *model.toolPathList();
    model.beginGeneration(many, outline());
    model.generate(nullptr);
    model.endGeneration(true);
    // Moving and deactivating entries gives the list a state that a cancel must restore exactly,
    // not rebuild in default order.
    lists.move(manyPart, 0, false);
    lists.setActive(manyPart, 5, false);
    const ToolPathList::Lists listsBefore = lists.lists();
    const QString before = document();

    GenerationParams second = outline();
    second.namePrefix = QStringLiteral("SECOND");
    model.beginGeneration(many, second);
    SignalRecorder recorder(model);
    model.generate(nullptr);
    EXPECT_EQ(recorder.take(), sequence({"aboutToReset", "reset", "toolPathListChanged",
                                         "pathDataChanged"}))
        << "eighty insertions, one reset";
    // Forty entries from the accepted first generation plus forty from the open second one.
    ASSERT_EQ(lists.count(manyPart), 80);
    model.endGeneration(false);

    // Every deleted primitive is reported as it goes, inside the one reset;
    // the lists and the redraw follow once.
    QStringList events = recorder.take();
    // removeIf answers how many events it removed, which counts every invalidation at once.
    const qsizetype invalidated = events.removeIf(
        [](const QString& event) { return event.startsWith(QStringLiteral("invalidate ")); });
    EXPECT_GE(invalidated, 3 * 40) << "each container, its ring and the ring's pieces";
    EXPECT_EQ(events,
              sequence({"aboutToReset", "reset", "toolPathListChanged", "pathDataChanged"}));
    EXPECT_EQ(document(), before);
    // Entries are compared by id path and active flag, since the indexes themselves may differ
    // after a cancel.
    ASSERT_EQ(lists.lists().keys(), listsBefore.keys());
    for (const unsigned key : listsBefore.keys()) {
        const QList<ToolPathListEntry>& now = lists.lists().value(key);
        const QList<ToolPathListEntry>& then = listsBefore.value(key);
        ASSERT_EQ(now.size(), then.size());
        for (qsizetype i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now.at(i).idPath, then.at(i).idPath) << "entry " << i;
            EXPECT_EQ(now.at(i).active, then.at(i).active) << "entry " << i;
        }
    }
}

TEST_F(Generation, PocketRingsJoinOneChainUntilNoRingIsLeft)
{
    model.beginGeneration(part, pocket());
    bool done = true;
    model.generate(&done);
    EXPECT_FALSE(done);
    // The pocket's container sits beside the square at row 1, like an outline's.
    const QModelIndex container = model.index(1, 0, part);
    EXPECT_EQ(model.nameOf(container), QStringLiteral("TOOLPATH CONTOUR pocket"));
    ASSERT_EQ(model.rowCount(container), 1);
    const QModelIndex chain = model.index(0, 0, container);
    EXPECT_EQ(model.nameOf(chain), QStringLiteral("SUBCHAIN0"));
    EXPECT_TRUE(at(chain)->isChain());
    EXPECT_TRUE(at(chain)->isTopLevelToolPath());
    EXPECT_EQ(at(chain)->workSafeDepth(), 2.0);
    ASSERT_EQ(model.rowCount(chain), 1);
    // The first ring is a child of the chain, not itself a top-level tool path.
    const PathPrimitive* first = at(model.index(0, 0, chain));
    EXPECT_EQ(first->name(), QStringLiteral("SUBCHAIN0"));
    EXPECT_FALSE(first->isTopLevelToolPath());
    // The first ring comes 1 inside the square: 0 + 1 = 1 and 10 - 1 = 9.
    EXPECT_EQ(first->boundingBox().min(), Vertex3D(1, 1, -3));
    EXPECT_EQ(first->boundingBox().max(), Vertex3D(9, 9, -3));

    SignalRecorder recorder(model);
    model.generate(&done);
    // Once the container exists, a pass changes no list and only asks for a redraw.
    EXPECT_EQ(withoutResets(recorder.take()), sequence({"pathDataChanged"}))
        << "later rings add to a container that is listed already";
    // The two passes above plus those generateAll ran, whose last one reported exhaustion.
    const int passes = 1 + 1 + generateAll(&done);
    EXPECT_TRUE(done);
    // Rings of 8, 5 and 2: every further ring is joined by a connecting line
    // and named by its row.
    EXPECT_EQ(passes, 4);
    const PathPrimitive* pocketChain = at(chain);
    // Ring, link, ring, link, ring: the three rings joined by two connecting lines.
    ASSERT_EQ(pocketChain->childCount(), 5);
    EXPECT_EQ(pocketChain->childAt(1)->type(), PrimitiveType::LINE);
    EXPECT_EQ(pocketChain->childAt(2)->name(), QStringLiteral("SUBCHAIN2"));
    EXPECT_EQ(pocketChain->childAt(4)->name(), QStringLiteral("SUBCHAIN4"));
    // The third ring is 1.5 inside the second: 2.5 + 1.5 = 4 and 7.5 - 1.5 = 6.
    EXPECT_EQ(pocketChain->childAt(4)->boundingBox().min(), Vertex3D(4, 4, -3));
    EXPECT_EQ(pocketChain->childAt(4)->boundingBox().max(), Vertex3D(6, 6, -3));
    EXPECT_NE(errorOf([&] { model.generate(&done); }).find("finished"), std::string::npos);
    model.endGeneration(true);
    EXPECT_EQ(model.toolPathList()->count(at(part)), 1);
}

TEST_F(Generation, PocketCancelledAfterTwoPassesLeavesTheDocumentAsBefore)
{
    const QString before = document();
    model.beginGeneration(part, pocket());
    bool done = false;
    model.generate(&done);
    model.generate(&done);
    // After two passes the chain holds ring, link and ring.
    ASSERT_EQ(at(model.index(0, 0, model.index(1, 0, part)))->childCount(), 3);
    model.endGeneration(false);
    EXPECT_EQ(document(), before);
}

TEST_F(Generation, ASecondGenerationLeavesTheFirstsToolPathsAlone)
{
    model.beginGeneration(part, outline(1));
    model.generate(nullptr);
    model.endGeneration(true);
    const QModelIndex firstContainer = model.index(1, 0, part);
    const QString firstResult = QString::fromUtf8(ProjectFile::toText(model));
    // Deactivating the first entry lets the test see whether a later generation keeps that flag.
    model.toolPathList()->setActive(at(part), 0, false);

    // A fresh tool shows that the second container takes the tool it was generated with.
    const int second = model.toolRepository()->createNewTool();
    model.beginGeneration(part, pocket(second));
    EXPECT_EQ(generateAll(), 4);
    model.endGeneration(true);

    ASSERT_EQ(model.rowCount(part), 3);
    // The first container keeps its row, and the new one is appended after it.
    EXPECT_EQ(model.index(1, 0, part), firstContainer);
    ASSERT_EQ(model.rowCount(firstContainer), 1) << "the outline was not offset again";
    // The outline ring still starts at -1, so the second generation left it untouched.
    EXPECT_EQ(at(model.index(0, 0, firstContainer))->boundingBox().min(), Vertex3D(-1, -1, -3));
    const QModelIndex secondContainer = model.index(2, 0, part);
    EXPECT_EQ(model.toolOf(secondContainer), second);
    EXPECT_EQ(model.nameOf(secondContainer), QStringLiteral("TOOLPATH CONTOUR pocket"));
    ASSERT_EQ(model.rowCount(secondContainer), 1);
    EXPECT_EQ(at(model.index(0, 0, secondContainer))->boundingBox().min(), Vertex3D(1, 1, -3));

    ToolPathList* lists = model.toolPathList();
    ASSERT_EQ(lists->count(at(part)), 2);
    EXPECT_FALSE(lists->isActive(at(part), 0)) << "the first entry keeps its place and flag";
    EXPECT_TRUE(lists->isActive(at(part), 1));
    EXPECT_EQ(model.nameOf(lists->selectionAt(at(part), 1).index), model.nameOf(secondContainer));
    // Only the part itself is at the top level.
    EXPECT_EQ(model.rowCount(), 1) << "nothing scattered at the top level";

    // Cancelling a further generation takes out only its own container.
    const QString accepted = document();
    model.beginGeneration(part, outline(second));
    model.generate(nullptr);
    model.endGeneration(false);
    EXPECT_EQ(document(), accepted);
    // The accepted text holds the pocket as well, so it differs from the text after the first
    // generation.
    EXPECT_NE(accepted, firstResult);
}

TEST_F(Generation, AToolPathAsSourceGetsItsRingsBesideItAndCancelTakesThemOut)
{
    model.beginGeneration(part, pocket());
    model.generate(nullptr);
    model.endGeneration(true);
    const QModelIndex container = model.index(1, 0, part);
    const QModelIndex pocketChain = model.index(0, 0, container);
    // The first ring of the accepted pocket chain.
    const QModelIndex ring = model.index(0, 0, pocketChain);
    ASSERT_TRUE(ring.isValid());
    EXPECT_FALSE(model.canGenerate(ring)) << "a ring is a part of the pocket chain";

    const QString before = document();
    // The source is now the pocket chain, which is itself a tool path.
    model.beginGeneration(pocketChain, pocket());
    bool done = false;
    model.generate(&done);
    // The pocket chain's parent receives the offset after a connecting line;
    // no new container.
    EXPECT_EQ(model.rowCount(part), 2);
    ASSERT_EQ(model.rowCount(container), 3);
    // The new offset goes to the chain's parent after a connecting line at row 1, rather than into
    // a new container.
    EXPECT_EQ(at(model.index(1, 0, container))->type(), PrimitiveType::LINE);
    const PathPrimitive* added = at(model.index(2, 0, container));
    EXPECT_EQ(added->name(), QStringLiteral("SUBCHAIN2"));
    // The chain's first ring lies at 1, and one pocketing step of 1.5 more gives 2.5.
    EXPECT_EQ(added->boundingBox().min(), Vertex3D(2.5, 2.5, -3))
        << "a later ring: the pocketing offset, not lowered again";
    model.generate(&done);
    // The second pass adds another link and ring.
    EXPECT_EQ(model.rowCount(container), 5);
    model.endGeneration(false);
    EXPECT_EQ(document(), before);
}

TEST_F(Generation, EveryToolPathIsListedAsSoonAsItExists)
{
    auto holder = makeCollection(QStringLiteral("HOLDER"));
    auto toolPath = makeSquare(0, 0, 10, QStringLiteral("MACHINED"));
    toolPath->setTool(1, 1.0);
    toolPath->setTopLevelToolPath(true);
    add(*holder, std::move(toolPath));
    // Added without wrapping, so the holder's rows are the machined square and whatever the
    // generation puts beside it.
    const QModelIndex holderIndex = model.addPath(std::move(holder), false);
    // sync lists the already machined square, so the counts below include it from the start.
    model.toolPathList()->sync();
    const QString before = document();

    model.beginGeneration(model.index(0, 0, holderIndex), pocket());
    bool done = false;
    for (int pass = 0; pass < 2; ++pass) {
        model.generate(&done);
        // Each ring and each connecting line carries the tool beside the
        // source, so each is a tool path of its own.
        EXPECT_EQ(model.toolPathList()->count(at(holderIndex)), model.rowCount(holderIndex));
    }
    // After two passes the holder holds the source and four generated rows.
    EXPECT_EQ(model.rowCount(holderIndex), 5);
    model.endGeneration(false);
    EXPECT_EQ(document(), before);
}

TEST_F(Generation, AFailingPassRollsEverythingBack)
{
    // A second contour whose offset fails: a vertical line has no direction
    // in the plane.
    auto drawing = makeCollection(QStringLiteral("DRAWING"));
    add(*drawing, makeSquare(20, 0, 5, QStringLiteral("GOOD")));
    // Both ends share x and y, so the line has no direction in the plane to offset along.
    add(*drawing, named(makeLine({30, 0, 0}, {30, 0, 5}), QStringLiteral("VERTICAL")));
    const QModelIndex drawingIndex = model.addPath(std::move(drawing), true);
    const QString before = document();

    model.beginGeneration(drawingIndex, outline());
    SignalRecorder recorder(model);
    const std::string error = errorOf([&] { model.generate(nullptr); });
    EXPECT_NE(error.find("Zero division error"), std::string::npos) << error;
    // A failing pass closes the generation itself; no endGeneration call is needed.
    EXPECT_FALSE(model.isGenerationOpen());
    EXPECT_EQ(document(), before);
    const QStringList events = withoutResets(recorder.take());
    ASSERT_FALSE(events.isEmpty());
    // Even after the rollback the view is told to redraw.
    EXPECT_EQ(events.last(), QStringLiteral("pathDataChanged"));

    // The batch flag is down again: single insertions announce themselves.
    model.insertChild(makeCollection(), drawingIndex, 0);
    EXPECT_EQ(withoutResets(recorder.take()), sequence({"pathDataChanged"}));
    // The model still opens and cancels generations normally after the failure.
    model.beginGeneration(drawingIndex, outline());
    model.endGeneration(false);
}

TEST_F(Generation, PlacesWithoutResults)
{
    auto drawing = makeCollection(QStringLiteral("DRAWING"));
    // An instance of the block "CONTOUR", which gives no tool path.
    add(*drawing, named(makeInsert(QStringLiteral("CONTOUR"), {0, 0, 0}, 0.0), "I"));
    add(*drawing, named(makeCircle({0, 0, 0}, 1.0), QStringLiteral("SMALL")));
    const QModelIndex drawingIndex = model.addPath(std::move(drawing), true);
    bool done = false;

    model.beginGeneration(model.index(0, 0, drawingIndex), outline());
    model.generate(&done);
    EXPECT_TRUE(done) << "an instance gives nothing";
    model.endGeneration(true);

    EXPECT_TRUE(model.pathsWithoutToolPath().isEmpty()) << "an instance is no path";

    // An offset that cannot exist leaves no container, and no entry in the
    // tool-path list; the path is named as one without a tool path.
    GenerationParams shrink = outline();
    // A radius-1 circle shrunk by 2 would have a negative radius, so no ring can exist.
    shrink.offset = -2.0;
    const QModelIndex circle = model.index(1, 0, drawingIndex);
    const QString before = document();
    model.beginGeneration(circle, shrink);
    model.generate(&done);
    EXPECT_TRUE(done);
    // The circle's part keeps only its contour: no container was added.
    EXPECT_EQ(model.rowCount(circle), 1);
    EXPECT_FALSE(model.hasGenerated());
    EXPECT_EQ(model.toolPathList()->count(model.primitiveFromIndex(drawingIndex)), 0);
    ASSERT_EQ(model.pathsWithoutToolPath().size(), 1);
    EXPECT_EQ(model.pathsWithoutToolPath().front(), model.index(0, 0, circle));
    model.endGeneration(true);
    // Accepting a generation that made nothing leaves the document unchanged.
    EXPECT_EQ(document(), before);
}

TEST_F(Generation, OnlyThePathsWithoutOffsetGoWithoutContainer)
{
    auto drawing = makeCollection(QStringLiteral("DRAWING"));
    add(*drawing, makeSquare(20, 0, 10, QStringLiteral("LARGE")));
    add(*drawing, makeSquare(40, 0, 2, QStringLiteral("SMALL")));
    const QModelIndex drawingIndex = model.addPath(std::move(drawing), true);
    GenerationParams params = pocket();
    // Inward by 2, the 10 square still leaves a 6 ring, but the 2 square has no room left.
    params.offset = -2.0;
    model.beginGeneration(drawingIndex, params);
    bool done = true;
    model.generate(&done);
    EXPECT_FALSE(done);
    EXPECT_TRUE(model.hasGenerated());
    const QModelIndex large = model.index(0, 0, drawingIndex);
    const QModelIndex small = model.index(1, 0, drawingIndex);
    // The large square gains a container and the small one does not.
    EXPECT_EQ(model.rowCount(large), 2);
    EXPECT_EQ(model.rowCount(small), 1);
    ASSERT_EQ(model.pathsWithoutToolPath().size(), 1);
    EXPECT_EQ(model.pathsWithoutToolPath().front(), model.index(0, 0, small));
    EXPECT_EQ(model.toolPathList()->count(model.primitiveFromIndex(drawingIndex)), 1);

    // The pocket's later rings run out without a word.
    while (!done) {
        model.generate(&done);
    }
    EXPECT_EQ(model.pathsWithoutToolPath().size(), 1);
    model.endGeneration(false);
    // Cancelling takes out the large square's container.
    EXPECT_EQ(model.rowCount(large), 1);
}

// A panel edge drawn twice is a closed contour that encloses nothing: a
// pocket leaves it among the paths without a tool path, as a contour too
// small for the tool; an outline at either sign puts the ring round it.
TEST_F(Generation, AContourWithoutAreaGetsNoPocketButItsOutline)
{
    auto drawing = makeCollection(QStringLiteral("DRAWING"));
    add(*drawing, makeSquare(20, 0, 10, QStringLiteral("SQUARE")));
    // The polyline goes out and back along the same line, so it is closed but has no area.
    auto twice = makePolyline({{0, 0, 0}, {-60, 60, 0}, {0, 0, 0}});
    twice->setName(QStringLiteral("EDGE"));
    add(*drawing, std::move(twice));
    const QModelIndex drawingIndex = model.addPath(std::move(drawing), true);
    const QModelIndex square = model.index(0, 0, drawingIndex);
    const QModelIndex edge = model.index(1, 0, drawingIndex);
    ASSERT_TRUE(at(model.index(0, 0, edge))->isClosed());

    for (const double offset : {-1.0, 1.0}) {
        GenerationParams params = pocket();
        params.offset = offset;
        // The pocketing step keeps the sign of the offset, at 1.5 times its size.
        params.pocketingOffset = 1.5 * offset;
        model.beginGeneration(drawingIndex, params);
        model.generate(nullptr);
        ASSERT_EQ(model.pathsWithoutToolPath().size(), 1) << offset;
        EXPECT_EQ(model.pathsWithoutToolPath().front(), model.index(0, 0, edge));
        EXPECT_EQ(model.rowCount(edge), 1) << "no container beside the edge";
        model.endGeneration(false);

        GenerationParams around = outline();
        around.offset = offset;
        model.beginGeneration(drawingIndex, around);
        model.generate(nullptr);
        EXPECT_TRUE(model.pathsWithoutToolPath().isEmpty()) << offset;
        ASSERT_EQ(model.rowCount(edge), 2);
        const PathPrimitive* ring = at(model.index(0, 0, model.index(1, 0, edge)));
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isClosed());
        // The ring runs along both sides of the 60√2 edge and round two half circles of radius 1:
        // 2 × 60√2 + 2π, whatever the sign.
        EXPECT_NEAR(ring->length(), 120 * std::sqrt(2.0) + kTwoPi, 1e-6) << offset;
        model.endGeneration(false);
    }
    // After every cancel the square holds only its contour again.
    EXPECT_EQ(model.rowCount(square), 1);
}

TEST_F(Generation, ATopLevelSourceGetsATopLevelContainer)
{
    // Added without wrapping, the source sits directly at the top level, as row 1.
    const QModelIndex square = model.addPath(makeSquare(50, 0, 4, QStringLiteral("BARE")), false);
    model.beginGeneration(square, outline());
    model.generate(nullptr);
    ASSERT_EQ(model.rowCount(), 3);
    // The container goes to the top level as row 2, beside the bare source.
    EXPECT_EQ(model.nameOf(model.index(2, 0)), QStringLiteral("TOOLPATH  outline"));
    model.endGeneration(false);
    // The cancel removes the top-level container and leaves the two original rows.
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(Generation, AnOutlineOverTwoContoursMakesAContainerInEach)
{
    auto drawing = makeCollection(QStringLiteral("DRAWING"));
    add(*drawing, makeSquare(20, 0, 5, QStringLiteral("A")));
    add(*drawing, makeSquare(30, 0, 5, QStringLiteral("B")));
    const QModelIndex drawingIndex = model.addPath(std::move(drawing), true);
    model.beginGeneration(drawingIndex, outline());
    bool done = true;
    model.generate(&done);
    EXPECT_FALSE(done);
    // Each contour's part gets its own container at its row 1.
    EXPECT_EQ(model.nameOf(model.index(1, 0, model.index(0, 0, drawingIndex))),
              QStringLiteral("TOOLPATH A outline"));
    EXPECT_EQ(model.nameOf(model.index(1, 0, model.index(1, 0, drawingIndex))),
              QStringLiteral("TOOLPATH B outline"));
    EXPECT_EQ(model.toolPathList()->count(at(drawingIndex)), 2);
    model.endGeneration(true);
}

TEST_F(Generation, ASplitPocketGetsOneChainPerPiece)
{
    // Three 10 x 10 lobes joined by necks 2 high: an inward offset of 1.5
    // leaves three separate rings.
    const QList<Vertex3D> corners = {{0, 0, 0},   {10, 0, 0},  {10, 4, 0}, {20, 4, 0},  {20, 0, 0},
                                     {30, 0, 0},  {30, 4, 0},  {40, 4, 0}, {40, 0, 0},  {50, 0, 0},
                                     {50, 10, 0}, {40, 10, 0}, {40, 6, 0}, {30, 6, 0},  {30, 10, 0},
                                     {20, 10, 0}, {20, 6, 0},  {10, 6, 0}, {10, 10, 0}, {0, 10, 0}};
    auto lobes = makeChain();
    lobes->setName(QStringLiteral("LOBES"));
    for (int i = 0; i < corners.size(); ++i) {
        // The modulo closes the outline by joining the last corner back to the first.
        add(*lobes, makeLine(corners.at(i), corners.at((i + 1) % corners.size())));
    }
    const QModelIndex lobesPart = model.addPath(std::move(lobes), true);
    GenerationParams params = pocket();
    // The necks are 2 high, less than twice 1.5, so the offset pinches them off and leaves one
    // ring per lobe.
    params.offset = -1.5;
    model.beginGeneration(lobesPart, params);
    bool done = true;
    model.generate(&done);
    const QModelIndex container = model.index(1, 0, lobesPart);
    ASSERT_EQ(model.rowCount(container), 3);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex chain = model.index(row, 0, container);
        // Each piece's chain is named by its row and is a top-level tool path of its own.
        EXPECT_EQ(model.nameOf(chain), QStringLiteral("SUBCHAIN%1").arg(row));
        EXPECT_TRUE(at(chain)->isTopLevelToolPath());
        EXPECT_EQ(model.rowCount(chain), 1);
    }
    EXPECT_FALSE(done);
    generateAll();
    model.endGeneration(true);
}

TEST_F(Generation, APocketLinkThatWouldCutIntoThePartStartsAChainOfItsOwn)
{
    // A 10 x 10 room with a finger, 2 wide, that leaves its top, turns right
    // and comes back down to end 1.5 above it. The contour starts at the
    // finger's tip: the first ring starts there, the second (too wide for the
    // finger) in the room, and the straight line between them would cross
    // the room's top.
    const QList<Vertex3D> corners = {{7, 11.5, 0}, {9, 11.5, 0}, {9, 14, 0}, {1, 14, 0},
                                     {1, 10, 0},   {0, 10, 0},   {0, 0, 0},  {10, 0, 0},
                                     {10, 10, 0},  {3, 10, 0},   {3, 12, 0}, {7, 12, 0}};
    auto hook = makeChain();
    hook->setName(QStringLiteral("HOOK"));
    for (int i = 0; i < corners.size(); ++i) {
        add(*hook, makeLine(corners.at(i), corners.at((i + 1) % corners.size())));
    }
    const QModelIndex hookPart = model.addPath(std::move(hook), true);
    // The hook contour, against which each link is measured.
    const PathPrimitive* contour = at(model.index(0, 0, hookPart));
    GenerationParams params = pocket();
    params.offset = -0.6;
    params.pocketingOffset = -0.6;
    model.beginGeneration(hookPart, params);
    bool done = false;
    generateAll(&done);
    EXPECT_TRUE(done);
    const QModelIndex container = model.index(1, 0, hookPart);
    ASSERT_GE(model.rowCount(container), 2) << "the ring in the room starts a chain of its own";
    int links = 0;
    int rings = 0;
    for (int row = 0; row < model.rowCount(container); ++row) {
        const PathPrimitive* chain = at(model.index(row, 0, container));
        EXPECT_TRUE(chain->isTopLevelToolPath());
        for (const PathPrimitive* part : chain->children()) {
            if (part->type() == PrimitiveType::LINE) {
                ++links;
                // A link must keep at least the offset from the contour, less the allowed
                // clearance.
                EXPECT_GE(pathDistance(*part, *contour), 0.6 - kGougeClearance)
                    << "the link " << part->name().toStdString() << " cuts into the part";
            } else {
                ++rings;
            }
        }
    }
    // At least four rings come out, across all the chains.
    EXPECT_GE(rings, 4);
    EXPECT_GE(links, 1) << "links that keep clear stay";
    model.endGeneration(true);
}

TEST_F(Generation, OperationsThatPullTheTreeAwayCloseTheGenerationFirst)
{
    auto block = makeCollection(QStringLiteral("BLOCK"));
    add(*block, makeSquare(0, 0, 1, QStringLiteral("BLOCKLINE")));
    // The block is stored unwrapped, so the instance below can refer to it by name.
    model.addPath(std::move(block), false);
    auto holder = makeCollection(QStringLiteral("HOLDER"));
    add(*holder, named(makeInsert(QStringLiteral("BLOCK"), {5, 5, 0}, 0.0), "I"));
    const QModelIndex holderIndex = model.addPath(std::move(holder), false);
    const QString before = document();

    model.beginGeneration(part, outline());
    model.generate(nullptr);
    // Making a local copy rebuilds part of the tree, so the open generation is cancelled first.
    const QModelIndex copy = model.createLocalCopy(model.index(0, 0, holderIndex));
    EXPECT_FALSE(model.isGenerationOpen());
    EXPECT_TRUE(copy.isValid());
    // Because that was a cancel, the generated container is removed, not kept.
    EXPECT_EQ(model.rowCount(part), 1) << "the generated container is gone";

    model.beginGeneration(part, outline());
    model.generate(nullptr);
    const QString text = before;
    // Loading a project replaces the whole tree, so it too closes the generation and leaves
    // exactly the parsed document.
    ProjectContent content = ProjectFile::parse(text.toUtf8());
    model.loadProject(content);
    EXPECT_FALSE(model.isGenerationOpen());
    EXPECT_EQ(document(), before);
}

} // namespace

// A pocket whose rings come to their natural end stops silently: no ring at
// the next distance could exist, and nothing is reported.
TEST_F(Generation, PocketsThatClearTheirAreaEndWithoutStops)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<PathPrimitive> contour;
        // The expected number of rings before the pocket runs out.
        int rings;
    };
    Case cases[] = {
        {"square 10", makeSquare(100, 0, 10), 3},
        {"circle of radius 7", makeCircle({0, 100, 0}, 7.0), 4},
        {"slot 40 by 6", makeRectangle(100, 100, 140, 106), 2},
        {"slot 40 by 2.5, one ring", makeRectangle(200, 100, 240, 102.5), 1},
    };
    for (Case& c : cases) {
        const QModelIndex contour = model.addPath(std::move(c.contour), true);
        model.beginGeneration(contour, pocket());
        bool done = false;
        int passes = 0;
        // The cap of 50 passes keeps a pocket that never ends from hanging the loop.
        while (!done && passes < 50) {
            model.generate(&done);
            ++passes;
            // No pass, not even the last, may record a stop.
            EXPECT_TRUE(model.pocketStops().isEmpty()) << c.what << ", pass " << passes;
        }
        EXPECT_TRUE(done) << c.what;
        // The last pass finds no ring.
        EXPECT_EQ(passes, c.rings + 1) << c.what;
        model.endGeneration(false);
    }
}

// A ring whose offset fails although area is left inside it: here because
// the pocketing offset moves no ring inwards. The branch ends, the rings made
// stay, and the stop names the contour, the ring and the distance.
TEST_F(Generation, APocketRingThatCannotBeMadeWhileAreaIsLeftIsAStop)
{
    for (const double pocketingOffset : {0.0, 1.5}) {
        GenerationParams params = pocket();
        // A step of 0 or +1.5 moves no ring inwards, so the second ring cannot be made.
        params.pocketingOffset = pocketingOffset;
        model.beginGeneration(part, params);
        bool done = true;
        model.generate(&done);
        ASSERT_FALSE(done);
        EXPECT_TRUE(model.pocketStops().isEmpty());
        const QModelIndex chain = model.index(0, 0, model.index(1, 0, part));
        const QModelIndex firstRing = model.index(0, 0, chain);
        model.generate(&done);
        EXPECT_TRUE(done) << "the branch ends there";
        // The second pass records exactly one stop.
        ASSERT_EQ(model.pocketStops().size(), 1) << pocketingOffset;
        const PocketStop& stop = model.pocketStops().front();
        EXPECT_EQ(stop.ring, firstRing);
        EXPECT_EQ(stop.contour, model.index(0, 0, part));
        // The ring that could not be made is the second one, after the ring it would have
        // followed.
        EXPECT_EQ(stop.ringNumber, 2);
        // The stop records the distance the failed step tried to use.
        EXPECT_EQ(stop.distance, pocketingOffset);
        EXPECT_EQ(model.rowCount(chain), 1) << "the ring made stays";
        EXPECT_TRUE(model.isGenerationOpen()) << "for Accept or Cancel";
        model.endGeneration(false);
        // Cancelling removes the rows a stop refers to, and with them the stop.
        EXPECT_TRUE(model.pocketStops().isEmpty()) << "they go with the rows they name";
        model.beginGeneration(part, pocket());
        // A new generation starts with an empty stop list.
        EXPECT_TRUE(model.pocketStops().isEmpty());
        model.endGeneration(false);
    }
}
