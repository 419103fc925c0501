/*
 * Tests for the path generator parameter widget: each drives it as the tree and the user would, by
 * selecting model indices, setting fields by object name and clicking buttons. They then check the
 * enabled mask of its widgets, the rows of the model, the tool path list, whether a generation is
 * open, and the message boxes recorded by the ScriptedPrompter. The fixture wires the model's
 * invalidateSelection and pathDataChanged signals to the page and gives it the model. Generate
 * opens a generation that later selections cannot change. Only Accept or Cancel closes it, and a
 * failure or an empty result leaves none open.
 */
#include "app/PathGeneratorParamWidget.h"

#include "PageTestSupport.h"

#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"
#include "support/DxfImport.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>

#include <algorithm>
#include <vector>

namespace {

class PathGeneratorPage : public DrawnDocument
{
protected:
    // Connects the two model signals to the page's slots so that selection invalidation and data
    // changes reach it without a tree view.
    PathGeneratorPage()
    {
        QObject::connect(&model, &PathDataModel::invalidateSelection, &page,
                         &PathGeneratorParamWidget::invalidateSelection);
        QObject::connect(&model, &PathDataModel::pathDataChanged, &page,
                         &PathGeneratorParamWidget::pathDataChanged);
        page.setModel(&model);
    }

    // Stands in for the tree's selection signal, with the one index selected and nothing
    // deselected; tests pass an invalid index where the tree would have nothing selected.
    void select(const QModelIndex& index)
    {
        page.selectionExtChanged(QItemSelection(index, index), QItemSelection());
    }

    // Looks a child up by object name; a missing name is recorded as a test failure that names it.
    template <typename W> W* field(const char* name) const
    {
        W* w = page.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Found by type alone, so it is the first QCheckBox child of the page.
    QCheckBox* pocketing() const { return page.findChild<QCheckBox*>(); }
    void set(const char* name, double value) { field<QDoubleSpinBox>(name)->setValue(value); }

    // The enabled widgets, in the order: name prefix, Generate, Accept,
    // Cancel, pocketing offset, pocketing mode, end depth, safe depth,
    // offset, tool, feed percent.
    std::string enabledWidgets() const
    {
        // Builds one character per widget, 'Y' when enabled and '-' when not; e.g. "YY---YYYYYY"
        // has the name prefix and Generate enabled, Accept, Cancel and the pocketing offset
        // disabled, and the last six enabled.
        const QWidget* widgets[] = {field<QLineEdit>("namePrefix"),
                                    button(page, "Generate"),
                                    button(page, "Accept"),
                                    button(page, "Cancel"),
                                    field<QDoubleSpinBox>("pocketingOffset"),
                                    pocketing(),
                                    field<QDoubleSpinBox>("endDepth"),
                                    field<QDoubleSpinBox>("safeDepth"),
                                    field<QDoubleSpinBox>("offset"),
                                    field<QComboBox>("tool"),
                                    field<QDoubleSpinBox>("feedPercent")};
        std::string out;
        for (const QWidget* w : widgets)
            out += w->isEnabled() ? 'Y' : '-';
        return out;
    }

    void press(const char* text) { button(page, QString::fromLatin1(text))->click(); }

    // Counts the tool path list's entries for the primitive behind the given top index.
    int toolPathsOf(const QModelIndex& top) const
    {
        return model.toolPathList()->count(model.primitiveFromIndex(top));
    }

    // Declared before page, so it is constructed before the widget and destroyed after it, and
    // every box the page shows is recorded in asked.
    ScriptedPrompter prompter;
    PathGeneratorParamWidget page;
};

} // namespace

TEST_F(PathGeneratorPage, WidgetsFollowTheState)
{
    // Nothing is selected yet, so every widget is off.
    EXPECT_EQ(enabledWidgets(), "-----------") << "state 0";
    select(square());
    EXPECT_EQ(enabledWidgets(), "YY---YYYYYY") << "state 1";
    pocketing()->setChecked(true);
    // Checking pocketing enables only the pocketing offset field.
    EXPECT_EQ(enabledWidgets(), "YY--YYYYYYY") << "state 1, pocketing";

    set("offset", -1);
    set("pocketingOffset", -1);
    press("Generate");
    // A pocket pass leaves Generate on for further rings alongside Accept and Cancel, while every
    // parameter field is locked.
    EXPECT_EQ(enabledWidgets(), "-YYY-------") << "state 3: further passes keep their values";

    press("Cancel");
    EXPECT_EQ(enabledWidgets(), "-----------") << "state 0 after Cancel";
    select(square());
    pocketing()->setChecked(false);
    EXPECT_EQ(enabledWidgets(), "YY---YYYYYY");
    press("Generate");
    // An outline pass leaves only Accept and Cancel.
    EXPECT_EQ(enabledWidgets(), "--YY-------") << "state 2";

    // Selection changes wait for Accept or Cancel.
    select(block());
    EXPECT_EQ(enabledWidgets(), "--YY-------");
    select(QModelIndex());
    EXPECT_EQ(enabledWidgets(), "--YY-------");
    press("Accept");
    // After Accept the page reacts to selections again.
    select(QModelIndex());
    EXPECT_EQ(enabledWidgets(), "-----------") << "nothing selected";
    select(chainLine());
    // Selecting a single element of a chain leaves everything disabled.
    EXPECT_EQ(enabledWidgets(), "-----------") << "a chain element is generated with its chain";
}

TEST_F(PathGeneratorPage, OutlineGenerateCancelAndAccept)
{
    select(square());
    set("offset", 1);
    set("endDepth", 2);
    set("safeDepth", 3);
    set("feedPercent", 250);
    // Records each focusOnObject signal with its index and flag arguments.
    QSignalSpy focus(&page, &PathGeneratorParamWidget::focusOnObject);

    press("Generate");
    // The generated container is added as row 1 under the square, after its existing row.
    ASSERT_EQ(model.rowCount(square()), 2);
    const QModelIndex container = model.index(1, 0, square());
    EXPECT_EQ(nameAt(container), "TOOLPATH SQUARE outline");
    EXPECT_EQ(model.toolOf(container), 1);
    // A feed percent of 250 becomes a feed override factor of 2.5.
    EXPECT_EQ(model.primitiveFromIndex(container)->feedOverride(), 2.5);
    EXPECT_EQ(model.safeDepthOf(model.index(0, 0, container)), 3.0);
    // The minimum (-1,-1,-2) shows the offset of 1 outside the square and the end depth of 2 below
    // zero.
    EXPECT_EQ(boxOf(container).min(), Vertex3D(-1, -1, -2));
    EXPECT_TRUE(model.isGenerationOpen());
    EXPECT_EQ(toolPathsOf(part()), 1);

    // Cancel closes the generation, removes both the container and the tool path entry, and
    // focuses the source with the flag true.
    press("Cancel");
    EXPECT_FALSE(model.isGenerationOpen());
    EXPECT_EQ(model.rowCount(square()), 1);
    EXPECT_EQ(toolPathsOf(part()), 0);
    ASSERT_EQ(focus.count(), 1);
    EXPECT_EQ(model.primitiveFromIndex(focus.at(0).at(0).value<QModelIndex>()),
              model.primitiveFromIndex(square()));
    EXPECT_TRUE(focus.at(0).at(1).toBool());

    // The tree selects the source again: back in state 1.
    select(square());
    // With the prefix emptied, the container name below starts with "dummy" instead of the
    // "TOOLPATH" seen before.
    field<QLineEdit>("namePrefix")->clear();
    press("Generate");
    press("Accept");
    EXPECT_FALSE(model.isGenerationOpen());
    ASSERT_EQ(model.rowCount(square()), 2);
    EXPECT_EQ(nameAt(model.index(1, 0, square())), "dummy SQUARE outline");
    EXPECT_EQ(toolPathsOf(part()), 1);
    // Accept emits focusOnObject too, so the count rises to 2.
    EXPECT_EQ(focus.count(), 2);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(PathGeneratorPage, APocketIsPressedUntilNoRingIsLeft)
{
    select(square());
    pocketing()->setChecked(true);
    set("offset", -1);
    set("pocketingOffset", -1);
    // The cap of 20 stops the loop if Generate never becomes disabled; the EXPECT_LT below then
    // fails.
    int presses = 0;
    while (button(page, "Generate")->isEnabled() && presses < 20) {
        press("Generate");
        ++presses;
    }
    EXPECT_GE(presses, 3);
    EXPECT_LT(presses, 20);
    EXPECT_EQ(enabledWidgets(), "--YY-------") << "state 2 once nothing is left";
    press("Accept");

    const QModelIndex container = model.index(1, 0, square());
    EXPECT_EQ(nameAt(container), "TOOLPATH SQUARE pocket");
    const QModelIndex chain = model.index(0, 0, container);
    EXPECT_EQ(nameAt(chain), "SUBCHAIN0");
    // Every ring after the first comes after its connecting line.
    EXPECT_EQ(model.rowCount(chain) % 2, 1);
    EXPECT_GE(model.rowCount(chain), 3);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(PathGeneratorPage, AFailedFirstPassLeavesNoOpenGeneration)
{
    // A vertical line has no direction in the plane to offset to.
    auto broken = makeCollection(QStringLiteral("BROKEN"));
    add(*broken, makeSquare(20, 0, 5, QStringLiteral("GOOD")));
    add(*broken, named(makeLine({30, 0, 0}, {30, 0, 5}), QStringLiteral("VERTICAL")));
    // The broken collection is added as a new top-level path.
    const QModelIndex brokenIndex = model.addPath(std::move(broken), true);
    select(brokenIndex);

    press("Generate");
    // The failed first pass closes the generation at once, so nothing waits for Cancel.
    EXPECT_FALSE(model.isGenerationOpen());
    // The GOOD square keeps its one row, and no container is left under it.
    EXPECT_EQ(model.rowCount(model.index(0, 0, brokenIndex)), 1) << "nothing generated stays";
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(prompter.asked[0].text.startsWith("Error: Zero division error"));
    EXPECT_EQ(enabledWidgets(), "YY---YYYYYY") << "state 1 for the same source";

    // The same source fails again the same way, not with "already in use".
    press("Generate");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, prompter.asked[0].text);

    // Another source works.
    select(square());
    press("Generate");
    press("Accept");
    EXPECT_EQ(model.rowCount(square()), 2);
}

TEST_F(PathGeneratorPage, GenerateWithoutToolsIsRefused)
{
    select(square());
    // Emptying the tool combo makes Generate refuse with one message and change nothing.
    field<QComboBox>("tool")->clear();
    press("Generate");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_FALSE(model.isGenerationOpen());
    EXPECT_EQ(model.rowCount(square()), 1);
    EXPECT_EQ(enabledWidgets(), "YY---YYYYYY");
}

TEST_F(PathGeneratorPage, TheToolListFollowsTheRepository)
{
    ToolRepository* tools = model.toolRepository();
    tools->createNewTool();
    tools->createNewTool();
    page.reloadToolList();
    auto* box = field<QComboBox>("tool");
    // The default tool plus the two created ones.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), "default");
    box->setCurrentIndex(2);
    // Reloading keeps the chosen row while it still exists.
    page.reloadToolList();
    EXPECT_EQ(box->currentIndex(), 2);
    tools->setTools({ToolDefinition(QStringLiteral("ONLY"), 1, 100, 0, 1000, Qt::red)});
    // setTools replaces the whole list, so the single tool is also the current one.
    page.reloadToolList();
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentIndex(), 0);

    tools->createNewTool();
    page.reloadToolList();
    box->setCurrentIndex(1);
    select(square());
    press("Generate");
    // Combo row 1 yields tool number 2, as row 0 yielded tool 1 in the outline test.
    EXPECT_EQ(model.toolOf(model.index(1, 0, square())), 2);
    press("Accept");
}

TEST_F(PathGeneratorPage, AnInstanceMakesNothingAndNamesItsBlockThenItsLocalCopyIsGenerated)
{
    select(insert());
    // An instance alone gives no contour, so the message names its block part and nothing is left
    // open.
    press("Generate");
    EXPECT_FALSE(model.isGenerationOpen()) << "nothing to accept";
    EXPECT_EQ(enabledWidgets(), "YY---YYYYYY") << "back to state 1";
    EXPECT_EQ(toolPathsOf(part()), 0);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].text,
              "Nothing was generated: the selection holds no contour to generate from.\n"
              "Its block instances place the contours of the block part(s) BLOCK. Generate "
              "there: a tool path made in a block part is cut at every copy.");

    // A local copy replaces the instance by contours of the part's own.
    const QModelIndex copy = model.createLocalCopy(insert());
    select(copy);
    set("offset", 1);
    press("Generate");
    // No new message: the local copy generates without error.
    EXPECT_EQ(prompter.asked.size(), 1u);
    press("Accept");
    EXPECT_EQ(toolPathsOf(part()), 1);
}

// Whatever the selection, a generation that makes nothing says so, names the
// block parts whose contours its instances place (through nested instances,
// each once, in the order of the tree) and leaves nothing open.
TEST_F(PathGeneratorPage, AGenerationThatMakesNothingSaysSo)
{
    // "NEST" holds a contour of its own and an instance of "BLOCK"; "HOLDER"
    // only instances of "NEST", "EMPTY" and "BLOCK"; "EMPTY" nothing; "TOOLED"
    // only a tool path, which a first pass leaves alone.
    auto nest = makeCollection(QStringLiteral("NEST"));
    // PLATE gives NEST a contour of its own, yet the holder's message still names NEST, because
    // the holder reaches it only through instances.
    add(*nest, makeSquare(0, 0, 30, QStringLiteral("PLATE")));
    add(*nest, makeInsert(QStringLiteral("BLOCK"), {5, 5, 0}, 0.0));
    model.addPath(std::move(nest), true);
    model.addPath(makeCollection(QStringLiteral("EMPTY")), false);
    auto holder = makeCollection(QStringLiteral("HOLDER"));
    add(*holder, makeInsert(QStringLiteral("NEST"), {0, 0, 0}, 0.0));
    add(*holder, makeInsert(QStringLiteral("EMPTY"), {0, 0, 0}, 0.0));
    add(*holder, makeInsert(QStringLiteral("NEST"), {100, 0, 0}, 90.0));
    add(*holder, makeInsert(QStringLiteral("BLOCK"), {200, 0, 0}, 0.0));
    // MISSING names no loaded part and is left out of the message, as are EMPTY's contour-free
    // instances.
    add(*holder, makeInsert(QStringLiteral("MISSING"), {300, 0, 0}, 0.0));
    const QModelIndex holderIndex = model.addPath(std::move(holder), false);
    auto tooled = makeCollection(QStringLiteral("TOOLED"));
    auto toolPath = makeSquare(0, 0, 10, QStringLiteral("CUT"));
    // setTool turns CUT into a tool path, so TOOLED has no contour for a first pass.
    toolPath->setTool(1, 1.0);
    add(*tooled, std::move(toolPath));
    const QModelIndex tooledIndex = model.addPath(std::move(tooled), false);

    const QString nothing =
        QStringLiteral("Nothing was generated: the selection holds no contour to generate from.");
    struct Case
    {
        QModelIndex source;
        bool pocketing;
        QString text;
    };
    // Both holder cases list NEST once although it is instanced twice, and BLOCK once although it
    // is reached both inside NEST and directly.
    const Case cases[] = {
        {holderIndex, false,
         nothing + "\nIts block instances place the contours of the block part(s) NEST, BLOCK. "
                   "Generate there: a tool path made in a block part is cut at every copy."},
        {holderIndex, true,
         nothing + "\nIts block instances place the contours of the block part(s) NEST, BLOCK. "
                   "Generate there: a tool path made in a block part is cut at every copy."},
        {model.index(3, 0), false, nothing},
        {tooledIndex, false, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameAt(c.source).toStdString() + (c.pocketing ? " pocketing" : ""));
        prompter.asked.clear();
        select(c.source);
        // Each case sets pocketing anew, since the checkbox keeps its state from the previous
        // case.
        pocketing()->setChecked(c.pocketing);
        set("offset", -1);
        set("pocketingOffset", -1);
        press("Generate");
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].icon, QMessageBox::Warning);
        EXPECT_EQ(prompter.asked[0].text, c.text);
        EXPECT_FALSE(model.isGenerationOpen());
        // The mask depends only on pocketing: with it checked, the pocketing offset field is also
        // on.
        EXPECT_EQ(enabledWidgets(), c.pocketing ? "YY--YYYYYYY" : "YY---YYYYYY");
    }
    // No case added a tool path, and TOOLED keeps the one it started with.
    EXPECT_EQ(toolPathsOf(holderIndex), 0);
    EXPECT_EQ(toolPathsOf(tooledIndex), 1);
}

TEST_F(PathGeneratorPage, ASourceRemovedBehindTheModelsBackStillClosesTheGeneration)
{
    select(block());
    press("Generate");
    ASSERT_TRUE(model.isGenerationOpen());
    // The source is removed through the model, not through the page.
    model.removePath(block());
    // The widgets go off at once, but the generation is closed only once queued events have run.
    EXPECT_EQ(enabledWidgets(), "-----------");
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.isGenerationOpen());
    select(part());
    EXPECT_EQ(enabledWidgets(), "YY---YYYYYY");
}

TEST_F(PathGeneratorPage, AContourWithoutOffsetIsNamedAndGetsNoEmptyContainer)
{
    select(square());
    set("offset", -6);
    press("Generate");

    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].icon, QMessageBox::Warning);
    const QString text = prompter.asked[0].text;
    EXPECT_TRUE(text.contains("-6")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(": SQUARE")) << text.toStdString();
    // The box is recorded with waitCursor false, so it is shown after the wait cursor is restored.
    EXPECT_FALSE(prompter.asked[0].waitCursor) << "the box comes after the wait";
    EXPECT_EQ(model.rowCount(square()), 1) << "no empty container";
    EXPECT_EQ(toolPathsOf(part()), 0);
    EXPECT_FALSE(model.isGenerationOpen()) << "nothing to accept";
    EXPECT_EQ(enabledWidgets(), "YY---YYYYYY") << "state 1: another offset can be tried";

    set("offset", -2);
    press("Generate");
    EXPECT_EQ(prompter.asked.size(), 1u);
    press("Accept");
    EXPECT_EQ(model.rowCount(square()), 2);
    EXPECT_EQ(toolPathsOf(part()), 1);
}

TEST_F(PathGeneratorPage, OnlyTheContoursWithoutOffsetAreNamed)
{
    auto mixed = makeCollection(QStringLiteral("MIXED"));
    add(*mixed, makeSquare(20, 0, 20, QStringLiteral("LARGE")));
    add(*mixed, makeSquare(50, 0, 4, QStringLiteral("SMALL")));
    add(*mixed, makeSquare(60, 0, 4, QStringLiteral("TINY")));
    const QModelIndex mixedIndex = model.addPath(std::move(mixed), true);
    select(mixedIndex);
    pocketing()->setChecked(true);
    set("offset", -3);
    set("pocketingOffset", -3);
    press("Generate");

    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.endsWith(": SMALL, TINY"))
        << prompter.asked[0].text.toStdString();
    // The failures are reported, yet the large contour's pocket stays open for further passes.
    EXPECT_EQ(enabledWidgets(), "-YYY-------") << "the large contour's pocket goes on";
    while (button(page, "Generate")->isEnabled())
        press("Generate");
    EXPECT_EQ(prompter.asked.size(), 1u) << "a pocket that runs out is no failure";
    press("Accept");
    // Only LARGE gains a container, as row 1 after its own row; SMALL and TINY keep one row each.
    EXPECT_EQ(model.rowCount(model.index(0, 0, mixedIndex)), 2);
    EXPECT_EQ(model.rowCount(model.index(1, 0, mixedIndex)), 1);
    EXPECT_EQ(model.rowCount(model.index(2, 0, mixedIndex)), 1);
    EXPECT_EQ(toolPathsOf(mixedIndex), 1);
}

TEST_F(PathGeneratorPage, GenerateShowsTheWaitCursorWhileItRuns)
{
    std::vector<bool> waiting;
    // Samples the override cursor each time the model reports changed data during Generate.
    QObject::connect(&model, &PathDataModel::pathDataChanged, &page, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waiting.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    });
    select(square());
    set("offset", 1);
    press("Generate");
    // Exactly one data change, emitted under the wait cursor.
    EXPECT_EQ(waiting, std::vector<bool>{true});
    // Down once the event loop has done what the command left for it.
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    press("Accept");
}

// The drawing's part of this sample holds nothing but two instances: an
// array of 14 holes and the plate's outline.
TEST(PathGeneratorPageOnASample, GeneratingOnADrawingOfInstancesNamesTheirBlocks)
{
    // The sample path is fixed when the tests are built from the shared directory.
    const QString sample =
        QStringLiteral(DXFVANTOR_SHARED_DIR "/dxf-samples/skymakerolof--arrayed-holes.dxf");
    // The test is skipped, not failed, when the sample drawings are not installed.
    if (!QFile::exists(sample)) {
        GTEST_SKIP() << "the sample drawings are not there: " << sample.toStdString();
    }
    // Declared before page, so the model outlives the widget that holds a pointer to it.
    PathDataModel model;
    importDxf(model, QFile::encodeName(sample).toStdString());
    PathGeneratorParamWidget page;
    page.setModel(&model);
    ScriptedPrompter prompter;
    const QModelIndex drawing = model.index(0, 0);
    page.selectionExtChanged(QItemSelection(drawing, drawing), QItemSelection());
    button(page, "Generate")->click();

    ASSERT_EQ(prompter.asked.size(), 1u);
    // Both block parts placed by the drawing's instances are named, followed by a full stop.
    EXPECT_TRUE(prompter.asked[0].text.contains("block part(s) BLOCK_6, 1-4_HOLE."))
        << prompter.asked[0].text.toStdString();
    EXPECT_FALSE(model.isGenerationOpen());
    EXPECT_EQ(model.toolPathList()->count(model.primitiveFromIndex(drawing)), 0);
}

TEST_F(PathGeneratorPage, CancelShowsTheWaitCursorWhileItRemoves)
{
    select(square());
    set("offset", 1);
    press("Generate");
    std::vector<bool> waiting;
    // Connected only after Generate, so just the signals sent during Cancel are sampled.
    QObject::connect(&model, &PathDataModel::invalidateSelection, &page, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waiting.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    });
    press("Cancel");
    ASSERT_FALSE(waiting.empty());
    // Every sample must show the wait cursor; the ASSERT above rules out a pass with no samples at
    // all.
    EXPECT_EQ(std::count(waiting.cbegin(), waiting.cend(), false), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(toolPathsOf(part()), 0);
}

// A pocket pass that finds no ring although area is left tells the user
// where the pocket stopped; the rings made so far wait for Accept or Cancel.
TEST_F(PathGeneratorPage, APocketThatStopsEarlySaysWhereAndKeepsItsRings)
{
    select(square());
    pocketing()->setChecked(true);
    set("offset", -1);
    // A pocketing offset of nothing moves no ring inwards.
    set("pocketingOffset", 0);
    press("Generate");
    EXPECT_TRUE(prompter.asked.empty());
    // After the first ring the pocket is still open for another pass.
    EXPECT_EQ(enabledWidgets(), "-YYY-------");
    press("Generate");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].icon, QMessageBox::Warning);
    const QString text = prompter.asked[0].text;
    EXPECT_TRUE(text.startsWith("The pocket stopped before its area was cleared"))
        << text.toStdString();
    // The message names the contour, the ring that failed and the pocketing offset used.
    EXPECT_TRUE(text.contains(nameAt(square()) + ": ring 2 at pocketing offset 0"))
        << text.toStdString();
    EXPECT_EQ(enabledWidgets(), "--YY-------") << "nothing more to generate; Accept or Cancel";
    press("Accept");
    const QModelIndex chain = model.index(0, 0, model.index(1, 0, square()));
    // Ring 1 from the first pass is kept; the failed pass added nothing.
    EXPECT_EQ(model.rowCount(chain), 1) << "the ring made is kept";
}
