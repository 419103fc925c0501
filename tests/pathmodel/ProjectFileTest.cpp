/*
 * Tests that project files survive a full round trip. A document is saved to text with
 * ProjectFile::toText, parsed back with ProjectFile::parse or ProjectFile::read, and given to
 * PathDataModel::loadProject, which replaces the tree, the tools and the tool-path lists. The
 * ProjectFiles fixture builds one rich document that most tests save and then compare. Damaged
 * files are produced by a table of text edits, and each must be refused without touching the
 * document. Tests that move the process-wide primitive id counter or limit file sizes run inside
 * EXPECT_EXIT, so those changes stay in a child process. The file also checks number formatting
 * against Qt's shortest form and checks that a line's rarely used fields survive load, save and
 * clone.
 */
#include "ModelTestSupport.h"

#include "pathmodel/ProjectFile.h"
#include "pathmodel/ProjectFileWriter.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

QString textOf(const PathDataModel& model)
{
    // Gives the saved bytes as a QString, so tests can search, slice and edit them; it assumes the
    // writer's output is UTF-8.
    return QString::fromUtf8(ProjectFile::toText(model));
}

void load(PathDataModel& model, const QString& text)
{
    // Parses first and loads second, the same two steps a file on disk goes through; tests that
    // need the ProjectContent itself call parse directly.
    ProjectContent content = ProjectFile::parse(text.toUtf8());
    model.loadProject(content);
}

// The first line of text that starts with prefix (after indentation).
QString lineStartingWith(const QString& text, const QString& prefix)
{
    // Splits on '\n' only, so a line keeps any '\r'. trimmed() applies only to the prefix test,
    // and the returned line keeps its indentation, which replaceLine and the direct replace calls
    // depend on to overwrite it in place.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(prefix)) {
            return line;
        }
    }
    // An empty result means no line matched. Callers that search for it again get index 0 from
    // indexOf of an empty string.
    return QString();
}

// A document with a block, a part that instances it directly and through a
// second block, tools of its own and a disabled entry.
class ProjectFiles : public ::testing::Test
{
protected:
    // Each test gets a freshly built document, and DamagedFiles inherits the same one, so every
    // damage starts from identical text.
    PathDataModel model;

    void SetUp() override
    {
        // BLOCK and MID are added with false and the part with true. Root row 2, PART WITH BLANKS,
        // is the one whose tool-path lists the tests inspect.
        auto block = makeCollection(QStringLiteral("BLOCK"));
        auto toolPathChain = makeSquare(0, 0, 2, QStringLiteral("BLOCK TOOLPATH"));
        toolPathChain->setTool(2, 0.75);
        toolPathChain->setTopLevelToolPath(true);
        toolPathChain->setWorkSafeDepth(1.5);
        add(*block, std::move(toolPathChain));
        // The centre and end angle have no short decimal form, so NumbersReadBackExactly can tell
        // whether the writer keeps every bit.
        add(*block, makeArc({1234.5678, 1.0 / 3.0, -0.1}, 5.0, 10.0, 370.0 / 3.0));
        model.addPath(std::move(block), false);

        auto mid = makeCollection(QStringLiteral("MID"));
        // MID instances BLOCK, so the part below reaches BLOCK twice: once directly through
        // DIRECT, and once through MID by NESTED.
        add(*mid, named(makeInsert(QStringLiteral("BLOCK"), {1, 2, 0}, 30.0), "INNER"));
        model.addPath(std::move(mid), false);

        auto part = makeCollection(QStringLiteral("PART WITH BLANKS"));
        add(*part, makeSquare(100, 100, 7.25, QStringLiteral("CONTOUR")));
        add(*part, named(makeInsert(QStringLiteral("BLOCK"), {50, 0, 0}, 90.0), "DIRECT"));
        add(*part, named(makeInsert(QStringLiteral("MID"), {0, 50, 0}, 0.0), "NESTED"));
        auto pocket = makeCollection(QStringLiteral("POCKET"));
        pocket->setTool(3, 1.25);
        add(*pocket, makePoint({3, 4, -2}));
        add(*part, std::move(pocket));
        model.addPath(std::move(part), true);

        ToolRepository* tools = model.toolRepository();
        // The repository already holds one default tool, so this new tool is number 2 and the next
        // is number 3. That gives the count of 3 and the red tool 2 that the fresh-document test
        // checks.
        tools->tool(tools->createNewTool())->setRenderColor(QColor(255, 0, 0));
        const int third = tools->createNewTool();
        tools->tool(third)->setName(QStringLiteral("mill 6 mm"));
        tools->tool(third)->setScDepth(0.1);
        tools->tool(third)->setPlungeRampLen(2.5);
        tools->setG00Height(12.5);
        tools->setToolChangeLocation({-10, 20.125, 30});

        ToolPathList* lists = model.toolPathList();
        // sync builds the part's list from the tree before it is edited. The list ends up with
        // three entries, and two of them are active.
        lists->sync();
        const PathPrimitive* topPart = model.root()->childAt(2);
        // Disabling entry 1 produces the PPL_ACTIVE 0 line in the text and the single entry that
        // entriesFor(part, false) returns after loading.
        lists->setActive(topPart, 1, false);
        lists->move(topPart, 2, true);
    }
};

TEST_F(ProjectFiles, SaveLoadSaveGivesTheSameText)
{
    const QString first = textOf(model);
    // The header is followed directly by the unindented root. INNER sits at depth 2 (root, MID,
    // INNER), hence two blanks.
    EXPECT_TRUE(first.startsWith(QStringLiteral("VERSION_INFO\nDXFVantor V2.0.0\nPATHPRIMITIVE "
                                                "BEGIN\nNAME ROOT\nTYPE COLLECTION\n")));
    EXPECT_TRUE(first.contains(QStringLiteral("\n  PATHPRIMITIVE BEGIN\n  NAME INNER\n")))
        << "one blank of indentation per level";
    EXPECT_TRUE(first.contains(QStringLiteral("PPL_ACTIVE 0\n")));
    // Loading into the same model twice must reproduce the text each time, so loading replaces the
    // content instead of adding to it, and it keeps the file's ids.
    load(model, first);
    EXPECT_EQ(textOf(model), first);
    load(model, first);
    EXPECT_EQ(textOf(model), first);
}

TEST_F(ProjectFiles, AFreshDocumentGetsTheSameTreeToolsAndLists)
{
    const QString saved = textOf(model);
    PathDataModel other;
    load(other, saved);
    QString reloaded = textOf(other);
    // Only the receiving document's own root keeps its id.
    const QString rootId = QStringLiteral("\nID %1\n").arg(model.root()->id());
    const QString otherRootId = QStringLiteral("\nID %1\n").arg(other.root()->id());
    reloaded.replace(reloaded.indexOf(otherRootId), otherRootId.size(), rootId);
    EXPECT_EQ(reloaded, saved);

    const PathPrimitive* part = other.root()->childAt(2);
    // Two active entries and one disabled entry, as SetUp left them: the disabled flag travels
    // through the file.
    EXPECT_EQ(other.toolPathList()->entriesFor(part, true).size(), 2);
    EXPECT_EQ(other.toolPathList()->entriesFor(part, false).size(), 1);
    EXPECT_EQ(other.toolRepository()->count(), 3);
    EXPECT_EQ(other.toolRepository()->tool(2)->renderColor(), QColor(255, 0, 0));
}

TEST_F(ProjectFiles, NumbersReadBackExactly)
{
    PathDataModel other;
    load(other, textOf(model));
    const PathPrimitive* arc = other.root()->childAt(0)->childAt(1);
    // Exact double comparison: the writer must emit enough digits for parsing to give back the
    // same double. Six significant digits would turn 1.0 / 3.0 into 0.333333 and fail here.
    EXPECT_EQ(arc->center().x(), 1234.5678);
    EXPECT_EQ(arc->center().y(), 1.0 / 3.0);
    EXPECT_EQ(arc->endAngle(), 370.0 / 3.0);
    EXPECT_EQ(arc->center().z(), -0.1);
    // Full precision still means the shortest form: 1234.5678 is written as it stands, not padded
    // to seventeen digits.
    EXPECT_TRUE(textOf(model).contains(QStringLiteral("CENTER [1234.5678,")));
    EXPECT_EQ(other.toolRepository()->toolChangeLocation().y(), 20.125);
}

TEST_F(ProjectFiles, FilesOfSixDigitsStillRead)
{
    QString text = textOf(model);
    // The arc lies at depth 2 (root, BLOCK, arc), so the replacement keeps the two-blank
    // indentation. The reader must accept the six-digit values as given, without trying to restore
    // more digits.
    const QString centre = lineStartingWith(text, QStringLiteral("CENTER [1234.5678"));
    text.replace(centre, QStringLiteral("  CENTER [1234.57,0.333333,-0.1]"));
    load(model, text);
    const PathPrimitive* arc = model.root()->childAt(0)->childAt(1);
    EXPECT_EQ(arc->center().x(), 1234.57);
    EXPECT_EQ(arc->center().y(), 0.333333);
}

TEST_F(ProjectFiles, AfterLoadingNoNewPrimitiveTakesAnIdOfTheFile)
{
    QString text = textOf(model);
    // The root is the first block with an ID line, so this is the root's id. The file then claims
    // 3000000000 for the root, and loading must still push the counter past it, even though the
    // receiving root keeps its own id.
    const QString id = lineStartingWith(text, QStringLiteral("ID ")).trimmed();
    text.replace(QStringLiteral("\n") + id + QStringLiteral("\n"),
                 QStringLiteral("\nID 3000000000\n"));
    PathDataModel other;
    load(other, text);
    PathPrimitive fresh;
    EXPECT_GT(fresh.id(), 3000000000u);
}

// A file that holds the highest id loads, and the document saves and loads
// again; only a new primitive finds no id left.
TEST_F(ProjectFiles, AFileAtTheHighestIdLoadsAndSavesAgain)
{
    // The threadsafe style runs the child by executing the test binary again. The fixture and the
    // static counter are built anew there, so raising the counter cannot reach later tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own: the counter stays at the top.
    EXPECT_EXIT(
        {
            QString text = textOf(model);
            const QString id = lineStartingWith(text, QStringLiteral("ID ")).trimmed();
            text.replace(QStringLiteral("\n") + id + QStringLiteral("\n"),
                         QStringLiteral("\nID %1\n").arg(PathPrimitive::kHighestId));
            PathDataModel other;
            PathDataModel again;
            load(other, text);
            const std::string refused = errorOf([] { PathPrimitive none; });
            for (int repaint = 0; repaint < 3; ++repaint) {
                // Nothing in the child catches errors. Computing bounding boxes with no id left
                // must therefore not throw, or the child would never print "parts 3" and exit 0.
                other.root()->boundingBox();
            }
            load(again, textOf(other));
            std::cerr << "parts " << again.rowCount() << ", " << refused;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^parts 3, Error: no primitive id is left in file");
}

// A document made while the counter runs out is saved over an old file:
// either the file loads again, or the save is refused and the old file stays.
TEST_F(ProjectFiles, SavingAtTheLimitGivesAFileThatLoadsOrKeepsTheOldOne)
{
    // A child process again, because raiseIdCounterAbove below leaves the counter near its top for
    // the rest of the process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("limit.vnt"));
            ProjectFile::save(model, path);
            const QByteArray old = ProjectFile::toText(model);
            PathDataModel other;

            PathPrimitive::raiseIdCounterAbove(PathPrimitive::kHighestId - 12);
            int added = 0;
            const std::string refused = errorOf([&] {
                // The loop has no condition of its own. Only the error thrown when no id is left
                // ends it, and errorOf catches that error. added counts the squares that got in;
                // with 12 ids to spare, at least one must get in, as the expected text requires.
                for (;; ++added) {
                    model.addPath(makeSquare(added, 0, 1, QStringLiteral("LATE")), true);
                }
            });
            const std::string saveError = errorOf([&] { ProjectFile::save(model, path); });
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray written = file.readAll();
            std::string outcome;
            if (saveError.empty()) {
                const std::string loadError = errorOf([&] {
                    // The save succeeded, so the file must load into a fresh model with the same
                    // number of parts. A file that cannot be read back counts as an outcome the
                    // regex rejects.
                    ProjectContent content = ProjectFile::read(path);
                    other.loadProject(content);
                });
                outcome = loadError.empty() && other.rowCount() == model.rowCount()
                              ? "loads"
                              : "does not load: " + loadError;
            } else {
                // The save was refused, so the bytes on disk must still be the first save's text.
                // Any other content means the refusal damaged the old file.
                outcome = written == old ? "refused, old file kept" : "refused, old file lost";
            }
            std::cerr << (added > 0 ? "added, " : "none added, ")
                      << (refused.empty() ? "no limit, " : "limit, ") << outcome;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^added, limit, (loads|refused, old file kept)$");
}

// A file with ids 16 and 3, whose root, part and one point have no ID line.
const QByteArray kBlocksWithoutIds = "VERSION_INFO\nV\n"
                                     "PATHPRIMITIVE BEGIN\nNAME ROOT\nTYPE COLLECTION\n"
                                     " PATHPRIMITIVE BEGIN\n NAME PART\n TYPE COLLECTION\n"
                                     "  PATHPRIMITIVE BEGIN\n  TYPE POINT\n  CENTER [1,2,0]\n"
                                     "  PATHPRIMITIVE END\n"
                                     "  PATHPRIMITIVE BEGIN\n  TYPE POINT\n  CENTER [3,4,0]\n"
                                     "  ID 16\n"
                                     "  PATHPRIMITIVE END\n"
                                     "  PATHPRIMITIVE BEGIN\n  TYPE POINT\n  CENTER [5,6,0]\n"
                                     "  ID 3\n"
                                     "  PATHPRIMITIVE END\n"
                                     " PATHPRIMITIVE END\n"
                                     "PATHPRIMITIVE END\n";

// A block without an ID line takes an id after all of the file's, whatever
// the session made before: the same file loads in a new process and after
// many primitives were made, and its ids stay its own.
TEST(ProjectFileIds, BlocksWithoutAnIdLineLoadWhateverWasMadeBefore)
{
    // What the file's own ids are after loading, and whether the others come
    // after every one of them.
    const auto loaded = [] {
        PathDataModel model;
        ProjectContent content = ProjectFile::parse(kBlocksWithoutIds);
        model.loadProject(content);
        // The part is the root's only child. Its children are, in file order, the point without an
        // ID line, the point with ID 16 and the point with ID 3.
        const PathPrimitive* part = model.root()->childAt(0);
        std::string ids =
            std::to_string(part->childAt(1)->id()) + " " + std::to_string(part->childAt(2)->id());
        // 16 is the highest id in the file, so the blocks without an ID line (the part and the
        // first point) must get ids above it that differ from each other and from the root.
        const bool after = part->id() > 16 && part->childAt(0)->id() > 16 &&
                           part->childAt(0)->id() != part->id() &&
                           part->id() != model.root()->id() &&
                           part->childAt(0)->id() != model.root()->id();
        // And nothing made later takes one of them.
        const unsigned next = PathPrimitive().id();
        const bool later = next > part->id() && next > part->childAt(0)->id();
        return ids + (after && later ? " after" : " clash");
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file is loaded once with a fresh counter and once after 100 primitives have used up ids.
    // Both must give the file's ids 16 and 3 unchanged, and new ids after them.
    EXPECT_EXIT(
        {
            const std::string fresh = loaded();
            for (int i = 0; i < 100; ++i) {
                // Each construction advances the counter, so the second load starts from a higher
                // counter than the first.
                PathPrimitive made;
            }
            std::cerr << fresh << " / " << loaded();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^16 3 after / 16 3 after$");
    // The same check in the parent process, where earlier tests have already advanced the counter
    // by an unknown amount.
    EXPECT_EQ(loaded(), "16 3 after");
}

// Where no id is left for them, the file is refused as damaged, and the
// document stays as it was.
TEST(ProjectFileIds, BlocksWithoutAnIdLineFindNoIdLeftAtTheLimit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With the counter raised to two below the highest id, too few ids remain for the root, the
    // part and the point without ID lines. The load must fail as a whole, and the model's saved
    // text must be unchanged.
    EXPECT_EXIT(
        {
            PathDataModel model;
            const QString before = textOf(model);
            PathPrimitive::raiseIdCounterAbove(PathPrimitive::kHighestId - 2);
            const std::string error =
                errorOf([&] { load(model, QString::fromUtf8(kBlocksWithoutIds)); });
            std::cerr << error << (textOf(model) == before ? " / unchanged" : " / changed");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^Error: damaged project file: no id is left for the 3 primitive blocks without an ID "
        "line at line [0-9]+ in file .* / unchanged$");
}

TEST_F(ProjectFiles, LoadingReplacesTreeThenToolsThenListsInOneChange)
{
    const QString text = textOf(model);
    // A generation opened on the part's first child must be closed by loading, since the primitive
    // it refers to is replaced.
    model.beginGeneration(model.index(0, 0, model.index(2, 0)), GenerationParams());
    SignalRecorder recorder(model);
    load(model, text);
    EXPECT_FALSE(model.isGenerationOpen());
    // Events named "invalidate " are dropped before the comparison. The remaining sequence must
    // show one view reset and one announcement each for the lists and the path data, not one per
    // part, tool or list.
    QStringList events = recorder.take();
    events.erase(std::remove_if(events.begin(), events.end(),
                                [](const QString& e) { return e.startsWith("invalidate "); }),
                 events.end());
    // Three parts removed and three added, the tools and the lists of the
    // file: one reset of the views, each announcement once.
    EXPECT_EQ(events,
              sequence({"aboutToReset", "reset", "toolPathListChanged", "pathDataChanged"}));
    // Reloading its own text into the model gives that text back, so the open generation left
    // nothing behind.
    EXPECT_EQ(textOf(model), text);
}

TEST_F(ProjectFiles, MissingBlocksLeaveTheirPartOfTheDocument)
{
    const QString before = textOf(model);
    const QString toolsOnly =
        QStringLiteral("VERSION_INFO\nX\nCTDR BEGIN\nCTD BEGIN\nNAME only\nCTD END\nCTDR END\n");
    // A file with only a tool block replaces the tools and leaves the tree and the lists as they
    // are.
    load(model, toolsOnly);
    ASSERT_EQ(model.toolRepository()->count(), 1);
    const ToolDefinition* tool = model.toolRepository()->tool(1);
    EXPECT_EQ(tool->name(), QStringLiteral("only"));
    // A tool block that holds only a NAME line gets a feed of 0 and a black render colour for the
    // lines it lacks.
    EXPECT_EQ(tool->feed(), 0.0);
    EXPECT_EQ(tool->renderColor(), QColor(Qt::black));
    EXPECT_EQ(model.rowCount(), 3) << "the parts stay";
    EXPECT_EQ(model.toolPathList()->count(model.root()->childAt(2)), 3) << "the lists stay";

    // An empty CTDR block still counts as a tool block. The repository ends up with the single
    // tool named "default", not the tool loaded above.
    load(model, QStringLiteral("VERSION_INFO\nX\nCTDR BEGIN\nCTDR END\n"));
    ASSERT_EQ(model.toolRepository()->count(), 1);
    EXPECT_EQ(model.toolRepository()->tool(1)->name(), QStringLiteral("default"))
        << "a tool block without tools leaves the default tool";

    // An empty PPLIST block clears the lists, and they are rebuilt from the tree with every entry
    // enabled. The disabled entry and the moved order are lost, so the text differs from before.
    load(model, QStringLiteral("VERSION_INFO\nX\nPPLIST BEGIN\nPPLIST END\n"));
    EXPECT_EQ(model.toolPathList()->count(model.root()->childAt(2)), 3)
        << "emptied lists are filled again from the tree, enabled";
    EXPECT_NE(textOf(model), before);
}

TEST_F(ProjectFiles, BlocksMayComeInAnyOrder)
{
    const QString text = textOf(model);
    // The saved order is tree, then tools, then lists. The slices assume that order: lists runs to
    // the end of the text, and tools and the tree each end where the next block begins.
    const int tools = text.indexOf(QStringLiteral("CTDR BEGIN"));
    const int lists = text.indexOf(QStringLiteral("PPLIST BEGIN"));
    const int primitives = text.indexOf(QStringLiteral("PATHPRIMITIVE BEGIN"));
    const QString reordered = QStringLiteral("VERSION_INFO\nDXFVantor V2.0.0\n") + text.mid(lists) +
                              text.mid(tools, lists - tools) +
                              text.mid(primitives, tools - primitives);
    PathDataModel other;
    load(other, reordered);
    EXPECT_EQ(other.toolPathList()->entriesFor(other.root()->childAt(2), false).size(), 1);
    EXPECT_EQ(other.toolRepository()->count(), 3);
}

TEST_F(ProjectFiles, NamesAndEncodings)
{
    const QModelIndex part = model.index(2, 0);
    // A newline, a tab and a trailing carriage return inside a name are each written as one blank,
    // so the name stays on one line and the blanks read back as part of the name.
    model.setName(model.index(0, 0, part), QStringLiteral("Fräse Ø6\nsecond\tline\r"));
    // An empty name must be saved as an empty name, not replaced when the file is loaded again.
    model.setName(model.index(1, 0, part), QString());
    // The Unicode line separator is also turned into a blank, giving three blanks between "mill"
    // and "6".
    model.toolRepository()->tool(3)->setName(QStringLiteral("end mill \u2028 6"));
    const QByteArray bytes = ProjectFile::toText(model);
    // The name's non-ASCII letters are written as UTF-8 bytes, and only the control characters
    // change, each into one blank.
    EXPECT_TRUE(bytes.contains("NAME Fr\xc3\xa4se \xc3\x98"
                               "6 second line \n"));
    PathDataModel other;
    ProjectContent content = ProjectFile::parse(bytes);
    other.loadProject(content);
    const QModelIndex otherPart = other.index(2, 0);
    EXPECT_EQ(other.nameOf(other.index(0, 0, otherPart)), QStringLiteral("Fräse Ø6 second line "));
    EXPECT_EQ(other.nameOf(other.index(1, 0, otherPart)), QString()) << "an empty name stays";
    // The third tool keeps the name it was given after saving, with its line separator turned into
    // a blank.
    EXPECT_EQ(other.toolRepository()->tool(3)->name(), QStringLiteral("end mill   6"));
    EXPECT_EQ(other.nameOf(otherPart), QStringLiteral("PART WITH BLANKS"));
}

TEST(ProjectFileNames, KeepTheirWhiteSpaceExactly)
{
    // A no-break space is not a line break, so unlike the tab it must survive unchanged. The
    // trailing NAME comparisons check this.
    const QString noBreak = QStringLiteral("\u00a0");
    PathDataModel model;
    // A block with an empty name and one whose name ends in a no-break space,
    // each with a tool path, instanced by names as the import gives them.
    auto unnamed = named(makeCollection(), QString());
    // add returns the added primitive, so its tool is set in place after it is moved into the
    // block.
    add(*unnamed, makeSquare(0, 0, 1, QStringLiteral("  lead and trail  ")))->setTool(1, 1.0);
    model.addPath(std::move(unnamed), false);
    auto door = makeCollection(QStringLiteral("DOOR") + noBreak);
    add(*door, makeSquare(0, 0, 2, QStringLiteral("frame ")))->setTool(1, 1.0);
    model.addPath(std::move(door), false);
    auto part = makeCollection(QStringLiteral("PART "));
    // The insert refers to the block with the empty name, so it must be resolved by that exact
    // empty name after loading.
    add(*part, named(makeInsert(QString(), {5, 0, 0}, 0.0), QStringLiteral("INSERT0 - ")));
    add(*part, named(makeInsert(QStringLiteral("DOOR") + noBreak, {9, 0, 0}, 0.0),
                     QStringLiteral("INSERT1 - DOOR") + noBreak));
    model.addPath(std::move(part), false);
    model.toolRepository()->tool(1)->setName(QStringLiteral("mill\t6 ") + noBreak);
    model.toolPathList()->sync();

    const QString saved = textOf(model);
    // A name that ends in a blank keeps that blank in the file, so the NAME line is not trimmed
    // when written.
    EXPECT_TRUE(saved.contains(QStringLiteral("\n  NAME INSERT0 - \n")));
    PathDataModel other;
    load(other, saved);
    // withoutRootId removes the root id, which differs between two documents. Everything else must
    // match.
    EXPECT_EQ(withoutRootId(textOf(other)), withoutRootId(saved));
    load(model, saved);
    EXPECT_EQ(textOf(model), saved);

    const PathPrimitive* loadedPart = other.root()->childAt(2);
    EXPECT_EQ(loadedPart->name(), QStringLiteral("PART "));
    EXPECT_EQ(loadedPart->childAt(0)->name(), QStringLiteral("INSERT0 - "));
    EXPECT_EQ(loadedPart->childAt(1)->insertedBlock(), QStringLiteral("DOOR") + noBreak);
    EXPECT_EQ(other.root()->childAt(0)->childAt(0)->name(), QStringLiteral("  lead and trail  "));
    EXPECT_EQ(other.toolRepository()->tool(1)->name(), QStringLiteral("mill 6 ") + noBreak);
    // Both instances still find their blocks.
    EXPECT_EQ(other.toolPathList()->entriesFor(loadedPart, true).size(), 2);
}

TEST(ProjectFileEncoding, BytesThatAreNotUtf8AreWindows1252)
{
    // CRLF line endings, and bytes that are not valid UTF-8, so the whole file is decoded as
    // Windows-1252 and the name comes out as shown below.
    const QByteArray bytes = "VERSION_INFO\r\nX\r\nCTDR BEGIN\r\nCTD BEGIN\r\nNAME Fr\xe4se "
                             "\x80\x9f\r\nRENDER_COLOR [300,-5,12.9]\r\nCTD END\r\nCTDR END\r\n";
    PathDataModel model;
    ProjectContent content = ProjectFile::parse(bytes);
    model.loadProject(content);
    const ToolDefinition* tool = model.toolRepository()->tool(1);
    EXPECT_EQ(tool->name(), QStringLiteral("Fräse \u20ac\u0178"));
    // Colour components are clamped to 0..255 and lose their fraction: 300 gives 255, -5 gives 0
    // and 12.9 gives 12.
    EXPECT_EQ(tool->renderColor(), QColor(255, 0, 12));
}

// Files far larger than what the reader holds at once, read from disk as they
// stream by, give what the same bytes give in memory: the names beyond ASCII
// fall across the reader's pieces of the file, and a single byte that is not
// UTF-8 near the end decides the encoding of the whole file.
TEST(ProjectFileEncoding, LargeFilesReadFromDiskAsFromMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool windows1252 : {false, true}) {
        SCOPED_TRACE(windows1252 ? "Windows-1252" : "UTF-8");
        // The root has ID 1 and the points take 2 onward, so no id is assigned during loading.
        // Line endings mix CRLF and LF.
        QByteArray bytes =
            "VERSION_INFO\r\nV\r\nPATHPRIMITIVE BEGIN\nNAME ROOT\nTYPE COLLECTION\nID 1\n";
        for (int i = 0; i < 12000; ++i) {
            // Each point entry carries 120 '=' and a number, so 12000 entries exceed the 2 MiB
            // asserted below. Non-ASCII bytes recur throughout the file.
            bytes += " PATHPRIMITIVE BEGIN\r\n  NAME " +
                     (windows1252 ? QByteArray("\xd8") : QByteArray("\xc3\x98")) +
                     QByteArray::number(i) + " \xe2\x80\x93" + QByteArray(120, '=') +
                     "\r\n  TYPE POINT\n  CENTER [" + QByteArray::number(i) +
                     ",-0.5,1e-07]\n  ID " + QByteArray::number(i + 2) + "\n PATHPRIMITIVE END\n";
        }
        // The tool block comes last, after megabytes of points, so its name is read after the
        // encoding of the whole file is settled.
        bytes += "PATHPRIMITIVE END\nCTDR BEGIN\nCTD BEGIN\nNAME Fr" +
                 (windows1252 ? QByteArray("\xe4") : QByteArray("\xc3\xa4")) +
                 "se\nCTD END\nCTDR END";
        ASSERT_GT(bytes.size(), 2 * (1 << 20));
        const QString path = dir.filePath(QStringLiteral("large.vnt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();

        PathDataModel fromDisk;
        // The same bytes are read once through ProjectFile::read from disk and once through parse
        // from memory, and they must give the same document.
        ProjectContent content = ProjectFile::read(path);
        fromDisk.loadProject(content);
        PathDataModel fromMemory;
        ProjectContent same = ProjectFile::parse(bytes);
        fromMemory.loadProject(same);
        EXPECT_TRUE(withoutRootId(textOf(fromDisk)) == withoutRootId(textOf(fromMemory)));
        ASSERT_EQ(fromDisk.root()->childCount(), 12000);
        EXPECT_EQ(fromDisk.toolRepository()->tool(1)->name(), QStringLiteral("Fräse"));
        // The three bytes after each number read as one character in the UTF-8 pass and as three
        // characters in the Windows-1252 pass.
        EXPECT_EQ(fromDisk.root()->childAt(11999)->name(),
                  (windows1252 ? QStringLiteral("Ø11999 â€“") : QStringLiteral("Ø11999 –")) +
                      QString(120, QLatin1Char('=')));
        // A value written as 1e-07 in the file reads back as the same double.
        EXPECT_EQ(fromDisk.root()->childAt(7)->center(), Vertex3D(7, -0.5, 1e-07));
    }
}

TEST(ProjectFileLegacy, OldFilesAreMarkedAndRepaired)
{
    // No VERSION_INFO header, and ID lines throughout: the form of older files.
    const QString oldFile = QStringLiteral("PATHPRIMITIVE BEGIN\n"
                                           "NAME ROOT\nTYPE COLLECTION\nID 1\n"
                                           " PATHPRIMITIVE BEGIN\n NAME P\n TYPE COLLECTION\n"
                                           " ID 2\n"
                                           "  PATHPRIMITIVE BEGIN\n  NAME T\n  TYPE CHAIN\n"
                                           "  TOOLID 7\n  ID 3\n"
                                           "   PATHPRIMITIVE BEGIN\n   TYPE LINE\n   ID 4\n"
                                           "   ENPOINT1 [1,0,0]\n   PATHPRIMITIVE END\n"
                                           "  PATHPRIMITIVE END\n"
                                           " PATHPRIMITIVE END\n"
                                           "PATHPRIMITIVE END\n");
    ProjectContent content = ProjectFile::parse(oldFile.toUtf8());
    // A file without a header is marked outdated and has no version text.
    EXPECT_TRUE(content.outdated);
    EXPECT_TRUE(content.versionText.isEmpty());
    PathDataModel model;
    // The model gets a second tool before loading. The old file has no tool block, so both tools
    // must remain.
    model.toolRepository()->createNewTool();
    model.loadProject(content);
    EXPECT_EQ(model.toolRepository()->count(), 2) << "the tools in place stay";
    const PathPrimitive* part = model.root()->childAt(0);
    // The old file has no lists, so the part's list is built from its tree: one entry, active. The
    // chain is also marked as a top-level tool path.
    ASSERT_EQ(model.toolPathList()->count(part), 1);
    EXPECT_TRUE(model.toolPathList()->isActive(part, 0));
    EXPECT_TRUE(part->childAt(0)->isTopLevelToolPath());

    // A header with an empty version line is not outdated, and empty input is not outdated either.
    // Only a file with blocks and no header counts as outdated.
    ProjectContent emptyVersion = ProjectFile::parse("VERSION_INFO\n\n");
    EXPECT_FALSE(emptyVersion.outdated);
    EXPECT_TRUE(emptyVersion.versionText.isEmpty());
    ProjectContent empty = ProjectFile::parse(QByteArray());
    EXPECT_FALSE(empty.outdated);
}

TEST(ProjectFileBlocks, MissingLinesKeepTheirDefaults)
{
    // Inside a part: the document takes no part without extent.
    const QString text = QStringLiteral("VERSION_INFO\nV\n"
                                        "PATHPRIMITIVE BEGIN\nTYPE COLLECTION\n"
                                        " PATHPRIMITIVE BEGIN\n TYPE COLLECTION\n"
                                        "  PATHPRIMITIVE BEGIN\n  NAME\n  PATHPRIMITIVE END\n"
                                        " PATHPRIMITIVE END\n"
                                        "PATHPRIMITIVE END\n"
                                        "PPLIST BEGIN\nPPL_ID BEGIN\nPPENTRY 1\nPPENTRY 99\n"
                                        "PPL_ID END\nPPLIST END\n");
    // Only parse is called, so the checks apply to the parsed content without the document's rules
    // on what it may hold.
    ProjectContent content = ProjectFile::parse(text.toUtf8());
    ASSERT_TRUE(content.tree);
    const PathPrimitive* loaded = content.tree->childAt(0)->childAt(0);
    // A block with only an empty NAME line gets the UNKNOWN type and an empty name, and it still
    // gets an id above 0.
    EXPECT_EQ(loaded->type(), PrimitiveType::UNKNOWN);
    EXPECT_EQ(loaded->name(), QString());
    EXPECT_GT(loaded->id(), 0u);
    // The list lines give ids 1 and 99. The parsed lists hold one entry under 99, and without a
    // PPL_ACTIVE line that entry is not active.
    ASSERT_EQ(content.lists.value(99).size(), 1);
    EXPECT_FALSE(content.lists.value(99).at(0).active);
}

// Each damaged file is refused as a whole with a message naming the problem
// and the line; the document is not touched.
struct DamagedFile
{
    // Used as the test name by INSTANTIATE_TEST_SUITE_P, so it must be a valid gtest name.
    const char* name;
    // Turns the fixture's saved text into a damaged one. It must change the text, as the test
    // asserts.
    QString (*damage)(const QString& text);
    // A fragment that must appear in the error, after the common "damaged project file" text.
    const char* message;
};

QString replaceLine(const QString& text, const QString& prefix, const QString& by)
{
    // Only the first line whose trimmed text starts with prefix is replaced, indentation included.
    // by must therefore bring its own indentation.
    QString out = text;
    const QString line = lineStartingWith(text, prefix);
    out.replace(out.indexOf(line), line.size(), by);
    return out;
}

const DamagedFile kDamagedFiles[] = {
    {"Truncated", [](const QString& t) { return t.left(t.indexOf(QStringLiteral("NAME INNER"))); },
     "the file ends inside a PATHPRIMITIVE block"},
    {"ChildEndsEarly",
     [](const QString& t) {
         return replaceLine(t, QStringLiteral("NAME INNER"), QStringLiteral("   NAME INNER\n"));
     },
     "the PATHPRIMITIVE block ends early at line "},
    {"EntryNotAnId",
     [](const QString& t) {
         // The first list entry is given text instead of an id.
         return replaceLine(t, QStringLiteral("PPENTRY"), QStringLiteral("PPENTRY one"));
     },
     "PPENTRY \"one\" is not an id"},
    {"EntryWithoutPart",
     [](const QString& t) {
         QString out = t;
         const int at = out.indexOf(QStringLiteral("PPL_ID END"));
         // Ends the first list early and opens one whose only entry is PPENTRY 1. That list then
         // closes at the original PPL_ID END.
         return out.insert(at, QStringLiteral("PPL_ID END\nPPL_ID BEGIN\nPPENTRY 1\n"));
     },
     "a tool-path entry with fewer than two ids"},
    {"DuplicateIds",
     [](const QString& t) {
         // The first ID line is the root's. The first line at depth 1 that begins with " ID "
         // belongs to a top-level part and is overwritten with the root's id, so the id appears
         // twice.
         const QString first = lineStartingWith(t, QStringLiteral("ID ")).trimmed();
         QString out = t;
         const int second = out.indexOf(QStringLiteral("\n ID "));
         const int end = out.indexOf(QLatin1Char('\n'), second + 1);
         return out.replace(second + 1, end - second - 1, QStringLiteral(" ") + first);
     },
     "is used twice (first at line"},
    {"ToolBlockCutShort",
     [](const QString& t) {
         // A tool block is closed by the outer CTDR END while its CTD block is still open.
         return replaceLine(t, QStringLiteral("CTD BEGIN"), QStringLiteral("CTD BEGIN\nCTDR END"));
     },
     "a CTDR line inside a CTD block"},
    {"NotANumber",
     [](const QString& t) {
         // The first RADIUS 5 line gets the text nan, which a number reader might otherwise accept
         // as a value.
         return replaceLine(t, QStringLiteral("RADIUS 5"), QStringLiteral("  RADIUS nan"));
     },
     "RADIUS \"nan\" is not a finite number"},
    {"TextForANumber",
     [](const QString& t) {
         // The BLOCK TOOLPATH chain's tool number is replaced by text.
         return replaceLine(t, QStringLiteral("TOOLID 2"), QStringLiteral("  TOOLID two"));
     },
     "TOOLID \"two\" is not an integer"},
    {"TwoCoordinates",
     [](const QString& t) {
         // A point written with only two coordinates.
         return replaceLine(t, QStringLiteral("TOOLCHANGELOC"),
                            QStringLiteral("TOOLCHANGELOC [1,2]"));
     },
     "TOOLCHANGELOC \"[1,2]\" is not a point"},
    {"InfiniteCoordinate",
     [](const QString& t) {
         // The arc centre gets an infinite coordinate.
         return replaceLine(t, QStringLiteral("CENTER [1234"),
                            QStringLiteral("  CENTER [inf,0,0]"));
     },
     "is not a point of finite numbers"},
    {"StrayClosingLine", [](const QString& t) { return t + QStringLiteral("PATHPRIMITIVE END\n"); },
     "\"PATHPRIMITIVE END\" outside the block it belongs to"},
    {"LineWithParts",
     [](const QString& t) {
         QString out = t;
         const int at = out.indexOf(QStringLiteral("TYPE LINE"));
         // A child block is placed inside the first LINE block, before that block's closing line.
         const int end = out.indexOf(QStringLiteral("PATHPRIMITIVE END"), at);
         return out.insert(end, QStringLiteral("PATHPRIMITIVE BEGIN\nPATHPRIMITIVE END\n    "));
     },
     "a primitive of type LINE holds parts"},
    {"DocumentNotAContainer",
     [](const QString&) {
         // The whole document is a single LINE, which cannot hold parts.
         return QStringLiteral(
             "VERSION_INFO\nV\nPATHPRIMITIVE BEGIN\nTYPE LINE\nPATHPRIMITIVE END\n");
     },
     "the document saved at line 3 is neither a chain nor a collection"},
    {"NeitherBeginNorEnd",
     [](const QString& t) {
         // The first closing line gets a word other than BEGIN or END.
         return replaceLine(t, QStringLiteral("PATHPRIMITIVE END"),
                            QStringLiteral("PATHPRIMITIVE FINISH"));
     },
     "\"PATHPRIMITIVE FINISH\" is neither BEGIN nor END"},
    // The document would drop such a part in silence.
    {"PartWithoutExtent",
     [](const QString& t) {
         QString out = t;
         // A top-level LINE whose two end points coincide is placed just before the root's closing
         // line, which comes right before the tool block.
         return out.insert(out.indexOf(QStringLiteral("\nPATHPRIMITIVE END\nCTDR")) + 1,
                           QStringLiteral(" PATHPRIMITIVE BEGIN\n NAME dot\n TYPE LINE\n"
                                          " ENPOINT0 [1,1,0]\n ENPOINT1 [1,1,0]\n"
                                          " PATHPRIMITIVE END\n"));
     },
     "a part of type LINE without extent, which the document cannot hold at line "},
    // The id counter would wrap and hand out the ids of the document again.
    {"IdAtTheTop",
     [](const QString& t) {
         // The largest 32-bit unsigned value is still refused, because every id must stay at or
         // below the highest id in the message.
         return replaceLine(t, QStringLiteral("ID "), QStringLiteral("ID 4294967295"));
     },
     "the id 4294967295 is above 4026531839, the highest a primitive may have at line "},
    {"IdJustPastTheHighest",
     [](const QString& t) {
         // One past the highest allowed id is the first value to be refused.
         return replaceLine(t, QStringLiteral("ID "), QStringLiteral("ID 4026531840"));
     },
     "the id 4026531840 is above 4026531839, the highest a primitive may have at line "},
    // The root stays when a file is loaded: a part may not take its id.
    {"PartWithTheRootsId",
     [](const QString& t) {
         const QString rootId = lineStartingWith(t, QStringLiteral("ID "));
         QString out = t;
         const int partId = out.indexOf(QStringLiteral("\n ID ")) + 1;
         // The first part's ID line takes the root's id, and the root's own line then becomes ID
         // 999999. The file is loaded into the same model it came from, so the part now claims
         // that model's root id.
         out.replace(partId, out.indexOf(QLatin1Char('\n'), partId) - partId,
                     QStringLiteral(" ") + rootId);
         return replaceLine(out, rootId, QStringLiteral("ID 999999"));
     },
     "is the document root's at line "},
};

class DamagedFiles : public ProjectFiles, public ::testing::WithParamInterface<DamagedFile>
{
};

TEST_P(DamagedFiles, AreRefusedWithTheDocumentUnchanged)
{
    const QString before = textOf(model);
    const QString damaged = GetParam().damage(before);
    // Guards against an edit that found nothing to change, which would test loading an intact
    // file.
    ASSERT_NE(damaged, before);
    // load parses and then loads, so the error may come from either step. Either way the
    // document's text must stay as it was.
    const std::string error = errorOf([&] { load(model, damaged); });
    EXPECT_NE(error.find("damaged project file"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(textOf(model), before);
    // A refused file may not push the counter past the highest id.
    EXPECT_LE(PathPrimitive().id(), PathPrimitive::kHighestId)
        << "a refused file leaves the counter ids to hand out";
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedFiles, ::testing::ValuesIn(kDamagedFiles),
                         [](const ::testing::TestParamInfo<DamagedFile>& info) {
                             // Each table row becomes its own test named after the row.
                             return std::string(info.param.name);
                         });

TEST_F(ProjectFiles, SavingGoesThroughAFileThatReplacesTheOldOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("part.vnt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // An old file far longer than the new text: the saved file must equal the new text
        // exactly, with no tail left from the old one.
        old.write(QByteArray(200000, 'x'));
    }
    ProjectFile::save(model, path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), ProjectFile::toText(model));

    PathDataModel other;
    ProjectContent content = ProjectFile::read(path);
    other.loadProject(content);
    EXPECT_EQ(other.rowCount(), 3);

    // The directory does not exist, so the save must fail without creating the file.
    const QString nowhere = dir.filePath(QStringLiteral("missing/part.vnt"));
    EXPECT_NE(
        errorOf([&] { ProjectFile::save(model, nowhere); }).find("cannot write the project file"),
        std::string::npos);
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_NE(errorOf([&] { ProjectFile::read(nowhere); }).find("cannot open the project file"),
              std::string::npos);
    // Only part.vnt is in the directory after the failed save, so no other file the save made
    // remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"part.vnt"}));
}

// A device that refuses every byte for want of space. /dev/full, else one
// made in dir where the system lets the tests make devices; empty when
// neither is there.
QString fullDevice(const QTemporaryDir& dir)
{
    struct stat info;
    // Only a character device counts. A regular file named /dev/full would not refuse writes.
    if (::stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode)) {
        return QStringLiteral("/dev/full");
    }
    const QString made = dir.filePath(QStringLiteral("full"));
    // mknod usually needs privileges. When it fails and /dev/full is missing, the test is skipped
    // rather than failed.
    if (::mknod(QFile::encodeName(made).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        return made;
    }
    return QString();
}

TEST_F(ProjectFiles, SavingToAFullDiskNamesThePathAndTheStep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString device = fullDevice(dir);
    if (device.isEmpty()) {
        GTEST_SKIP() << "no full device: /dev/full is missing and no device can be made";
    }
    const std::string error = errorOf([&] { ProjectFile::save(model, device); });
    // The message names the path, the step that failed, the bytes written out of the total (0 of
    // the full text's size) and the system's reason.
    EXPECT_NE(error.find(QStringLiteral("cannot write the project file %1: writing failed after 0 "
                                        "of %2 bytes: No space left on device")
                             .arg(device)
                             .arg(ProjectFile::toText(model).size())
                             .toStdString()),
              std::string::npos)
        << error;
    struct stat info;
    // The path must still be a character device afterwards, so saving did not replace it with a
    // regular file.
    ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device is still the device";
}

TEST_F(ProjectFiles, ASaveCutShortKeepsTheOldFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    rlimit limit;
    // The limit applies only in the child, through setrlimit below. Writes that pass 1000 bytes
    // then fail, so the save stops at 1000 bytes.
    limit.rlim_cur = 1000;
    limit.rlim_max = 1000;
    // In a process of its own, which may write no file longer than 1000 bytes.
    EXPECT_EXIT(
        {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("part.vnt"));
            QFile old(path);
            if (!dir.isValid() || !old.open(QIODevice::WriteOnly) || old.write("old\n") != 4) {
                // Exit code 1 marks a setup failure or a changed old file, and either fails the
                // ExitedWithCode(0) expectation.
                std::exit(1);
            }
            old.close();
            std::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::cerr << errorOf([&] { ProjectFile::save(model, path); });
            if (!old.open(QIODevice::ReadOnly) || old.readAll() != "old\n" ||
                QDir(dir.path()).entryList(QDir::Files) != QStringList({"part.vnt"})) {
                // The old content and a directory holding only part.vnt show that the cut-short
                // save left no partial file and no other file behind.
                std::exit(1);
            }
            std::cerr << " - the old file stays";
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "cannot write the project file .*/part\\.vnt: writing failed after 1000 of [0-9]+ bytes: "
        "File too large.* - the old file stays");
}

TEST(ProjectFileLines, ErrorsNameTheLine)
{
    const QByteArray text = "VERSION_INFO\nV\nPATHPRIMITIVE BEGIN\nTYPE COLLECTION\n"
                            " PATHPRIMITIVE BEGIN\n\n PATHPRIMITIVE END\nPATHPRIMITIVE END\n";
    EXPECT_EQ(errorOf([&] { ProjectFile::parse(text); })
                  .find("Error: damaged project file: the PATHPRIMITIVE block ends early at line 6 "
                        "in file .\\ProjectFile"),
              0u);
}

TEST(ProjectFileNesting, AHostileDepthIsRefused)
{
    QString text = QStringLiteral("VERSION_INFO\nV\nPATHPRIMITIVE BEGIN\nTYPE COLLECTION\n");
    // 5001 open blocks with no END. Parsing must stop with a depth error before the input runs
    // out.
    for (int i = 0; i < 5000; ++i) {
        text += QStringLiteral("PATHPRIMITIVE BEGIN\nTYPE COLLECTION\n");
    }
    EXPECT_NE(errorOf([&] { ProjectFile::parse(text.toUtf8()); }).find("nested deeper than"),
              std::string::npos);
}

} // namespace

namespace {

// The shortest form as Qt's number formatting writes it, which every project
// file was written with before the file got its own writer.
TEST(ProjectFileNumbers, AreWrittenAsQtsShortestForm)
{
    // Signed zero, the edges where the form turns scientific, the largest and smallest doubles and
    // subnormals.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1e15,
                                  -1e15,
                                  1e16,
                                  123456789012345678.0,
                                  1e-5,
                                  1e-4,
                                  0.1,
                                  1.0 / 3,
                                  1e300,
                                  -1.7976931348623157e308,
                                  4.9e-324,
                                  2.2250738585072014e-308,
                                  75648058518692102144.0};
    // Whole numbers on both sides of where the shortest form turns scientific.
    for (const double whole : {1.0, 7.0, 10.0, 9999.0, 10000.0, 20000.0, 90000.0, 99999.0, 100000.0,
                               200000.0, 1000000.0, 1234567.0}) {
        values.push_back(whole);
        values.push_back(-whole);
    }
    // A fixed seed, so every run checks the same values.
    std::mt19937_64 random(114);
    for (int i = 0; i < 200000; ++i) {
        double v = 0.0;
        switch (i % 4) {
        case 0: {
            // Case 0 reinterprets random bits as a double and skips infinities and NaNs, so fewer
            // than 200000 values are added.
            const std::uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v)) {
                continue;
            }
            break;
        }
        case 1:
            // Case 1 covers powers of ten from 1e-22 to 1e21 times a value in (-10, 10).
            v = std::pow(10.0, static_cast<int>(random() % 44) - 22) *
                std::uniform_real_distribution<double>(-10, 10)(random);
            break;
        case 2:
            // Case 2 divides a 64-bit integer by a power of two up to 2^69, giving exact binary
            // fractions with many digits.
            v = static_cast<double>(static_cast<std::int64_t>(random())) /
                std::pow(2.0, static_cast<int>(random() % 70));
            break;
        default:
            // The default case gives multiples of 0.001 in [-1000, 999.999], like typical
            // coordinates.
            v = static_cast<double>(random() % 2000000) / 1000.0 - 1000.0;
            break;
        }
        values.push_back(v);
    }
    for (const double v : values) {
        char text[32];
        // The buffer is used by length only: end marks where the written text stops.
        const char* end = writeFileNumber(v, text);
        ASSERT_EQ(QString::fromLatin1(text, end - text),
                  QString::number(v, 'g', QLocale::FloatingPointShortest))
            << std::setprecision(17) << v;
    }
}

} // namespace

// A line leaves most fields of the block at their defaults and keeps them
// apart from its own; whatever a file gives them, saving the line and saving
// a copy of it write again.
TEST(ProjectFileFields, ALinesRareFieldsKeepTheirValuesThroughLoadSaveAndCopy)
{
    struct Field
    {
        const char* key;
        const char* value;
    };
    // Fields a line block writes but does not use, each given a value a new line would not have.
    const Field fields[] = {
        {"CENTER", "[1.5,-2,3]"},
        {"RADIUS", "2.5"},
        {"ARCANGLESTART", "-30"},
        {"ARCANGLEEND", "90"},
        {"TOOLID", "3"},
        {"FEEDOVERRIDE", "0"},
        {"INSERT_ORIENT_ANGLE", "45"},
        {"INSERT_ROWS", "2"},
        {"INSERT_COLUMNS", "-1"},
        {"INSERT_ROW_SPACE", "0.5"},
        {"INSERT_COLUMN_SPACE", "7"},
        {"WORK_SAFE_DEPTH", "1.25"},
    };
    PathDataModel model;
    auto part = makeCollection(QStringLiteral("PART"));
    add(*part, makeLine({0, 0, 0}, {1, 0, 0}));
    model.addPath(std::move(part), false);
    const QString text = textOf(model);
    // Searches start at the LINE block, so keys that BLOCK or the part share are not touched.
    const int lineBlock = text.indexOf(QStringLiteral("TYPE LINE"));
    ASSERT_GE(lineBlock, 0);
    for (const Field& field : fields) {
        const QString key = QString::fromLatin1(field.key) + QLatin1Char(' ');
        const QString wanted = QStringLiteral("  ") + key + QLatin1String(field.value);
        QString changed = text;
        // The line's own fields sit at two blanks of indentation. The +1 skips the newline, so the
        // whole key line is replaced.
        const int at = changed.indexOf(QStringLiteral("\n  ") + key, lineBlock) + 1;
        changed.replace(at, changed.indexOf(QLatin1Char('\n'), at) - at, wanted);
        PathDataModel other;
        load(other, changed);
        const QString saved = textOf(other);
        // After loading and saving, the LINE block must write the value the file gave it.
        EXPECT_EQ(lineStartingWith(saved.mid(saved.indexOf(QStringLiteral("TYPE LINE"))), key),
                  wanted);

        // The loaded line is cloned and its copy written on its own, so the field must also
        // survive clone().
        const std::unique_ptr<PathPrimitive> copy = other.root()->childAt(0)->childAt(0)->clone();
        ProjectFileWriter writer;
        copy->save(writer, 2);
        EXPECT_EQ(lineStartingWith(QString::fromUtf8(writer.text()), key), wanted) << "the copy";
    }
}
