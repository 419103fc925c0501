// What the file commands of the window (DXF import, project load and save,
// G-code save) tell the user, and the cursor they show while they work.

#include "WindowTestSupport.h"

#include "app/ErrorBox.h"
#include "app/GCodeFile.h"
#include "dxf/DXFSkippedEntities.h"
#include "dxf/dxfreader.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/ModelTestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <initializer_list>
#include <new>
#include <string>
#include <vector>

namespace {

// Joins group codes and values one per line, each followed by a newline, as DXF text stores
// code/value pairs.
std::string dxfLines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    return text;
}

// A drawing whose block "A" holds a line and whose own entities hold the
// given groups.
std::string drawingWith(const std::string& entities)
{
    // The BLOCKS section defines A with a single LINE; the given entities go between the ENTITIES
    // header and its ENDSEC.
    return dxfLines({"0", "SECTION", "2",    "BLOCKS",  "0", "BLOCK",   "2",
                     "A", "0",       "LINE", "11",      "1", "0",       "ENDBLK",
                     "0", "ENDSEC",  "0",    "SECTION", "2", "ENTITIES"}) +
           entities + dxfLines({"0", "ENDSEC", "0", "EOF"});
}

// The text of the ErrorException that f raises.
template <typename F> QString errorOf(F&& f)
{
    // Other exception types pass through; if f throws nothing, the test fails and an empty string
    // is returned.
    try {
        f();
    } catch (const ErrorException& error) {
        return QString::fromStdString(error.message());
    }
    ADD_FAILURE() << "no error";
    return QString();
}

// The shape of the cursor over the window now; the arrow when no command set one.
Qt::CursorShape cursorNow()
{
    // overrideCursor gives the top of the override stack, or null when no override is set.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
}

class FileCommands : public ::testing::Test
{
protected:
    QString write(const QString& name, const QByteArray& bytes) const
    {
        // Written into the test's own folder; a failed open fails the test but the name is still
        // returned.
        QFile file(folder.path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // The cursor each newFileLoaded() of the window met.
    void recordCursors(DxfReaderAppWidget& window)
    {
        // Each emission appends the cursor of that moment, so an import seen under the wait cursor
        // records one Qt::WaitCursor.
        QObject::connect(window.administrationPanel(), &ChainAdmWidget::newFileLoaded,
                         [this] { cursors.push_back(cursorNow()); });
    }

    // The one box shown: an error that names the file, then the reason, shown
    // with the normal cursor; no wait cursor is left behind.
    void expectOneFileError(const QString& fileName, const QString& reason)
    {
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Error");
        EXPECT_EQ(prompter.asked[0].icon, QMessageBox::Warning);
        // For example "File: /tmp/x/missing.dxf" on the first line, then the reason on the next.
        EXPECT_EQ(prompter.asked[0].text, "File: " + fileName + "\n" + reason);
        EXPECT_FALSE(prompter.asked[0].waitCursor);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    ProgramFolder folder;
    // Records every box asked for and answers from its queued answers and file names, so no dialog
    // ever waits for a user.
    ScriptedPrompter prompter;
    std::vector<Qt::CursorShape> cursors;
};

TEST_F(FileCommands, AnImportThatLeavesEntitiesOutSaysSoAfterAddingTheRest)
{
    DxfReaderAppWidget window;
    recordCursors(window);
    // The entities: an INSERT of A scaled by 2, a TEXT, a CIRCLE with an extrusion direction, a
    // HATCH, a LINE from (5, 0) to (6, 0), and an INSERT of A in 3 columns 10 apart.
    const QString fileName = write(
        "part.dxf",
        QByteArray::fromStdString(drawingWith(dxfLines(
            {"0",  "INSERT", "2",  "A", "41",  "2",      "42",  "2", "0",  "TEXT",  "1",  "note",
             "0",  "CIRCLE", "40", "1", "210", "1",      "230", "0", "0",  "HATCH", "0",  "LINE",
             "10", "5",      "11", "6", "0",   "INSERT", "2",   "A", "70", "3",     "44", "10"}))));
    importDrawing(window, prompter, fileName);

    // The drawing's line and the array of "A", and "A" itself.
    const PathDataModel* model = window.administrationPanel()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 2);
    // The file was taken in once, under the wait cursor.
    EXPECT_EQ(cursors, std::vector<Qt::CursorShape>{Qt::WaitCursor});

    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Entities left out");
    EXPECT_EQ(prompter.asked[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompter.asked[0].buttons, QMessageBox::Ok);
    EXPECT_FALSE(prompter.asked[0].waitCursor);
    // Only the INSERT and the CIRCLE are counted; TEXT and HATCH are not among the entities left
    // out, and each console line names the file as the block.
    EXPECT_EQ(prompter.asked[0].text,
              "File: " + fileName +
                  "\n"
                  "Entities left out: 2\n"
                  "  scaled block instance cannot be placed: 1\n"
                  "  extrusion direction not supported: 1\n"
                  "\n"
                  "On the console:\n"
                  "DXF block \"part.dxf\": INSERT skipped: Error: scaled block instance cannot be "
                  "placed in file .\\DXFEntityConverter line number 105\n"
                  "DXF block \"part.dxf\": CIRCLE skipped: Error: extrusion direction not "
                  "supported in file .\\DXFEntityConverter line number 101");
    // No override cursor is left once the import and its box are done.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FileCommands, ManySkippedEntitiesAreSummedUp)
{
    // Twelve circles, each with a radius of its own that is no number: one
    // reason, twelve entities.
    std::string circles;
    for (int i = 0; i < 12; ++i) {
        // Radius values r0 to r11, each failing as a number with its own text.
        circles += dxfLines({"0", "CIRCLE", "40", "r" + std::to_string(i)});
    }
    DxfReaderAppWidget window;
    const QString fileName =
        write("many.dxf",
              QByteArray::fromStdString(drawingWith(circles + dxfLines({"0", "LINE", "11", "1"}))));
    importDrawing(window, prompter, fileName);
    ASSERT_EQ(prompter.asked.size(), 1u);
    const QStringList lines = prompter.asked[0].text.split('\n');
    // Eleven lines: file, total, the one reason, blank, heading, kKeptLines console lines and one
    // count of the rest, so kKeptLines is 5 and 12 - 5 = 7 lines are only counted.
    ASSERT_EQ(lines.size(), 11) << prompter.asked[0].text.toStdString();
    EXPECT_EQ(lines[0], "File: " + fileName);
    EXPECT_EQ(lines[1], "Entities left out: 12");
    EXPECT_EQ(lines[2], "  value is not a number: 12");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "On the console:");
    for (int i = 0; i < int(DXFSkippedEntities::kKeptLines); ++i) {
        // Each console line names the file and its line, and quotes the value that failed.
        EXPECT_TRUE(lines[5 + i].startsWith("DXF file " + fileName + ", line "))
            << lines[5 + i].toStdString();
        EXPECT_TRUE(lines[5 + i].contains(QStringLiteral("\"r%1\"").arg(i)));
    }
    EXPECT_EQ(lines[10], "... and 7 more lines");
    // The LINE after the circles is kept, giving the drawing's part and block A.
    EXPECT_EQ(window.administrationPanel()->model()->rowCount(), 2);
}

TEST_F(FileCommands, ManyReasonsAreCutShort)
{
    DXFSkippedEntities skipped;
    // Whatever add() writes to stderr is captured and thrown away, keeping the test output clean.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 12; ++i) {
        skipped.add("line", "Error: reason " + std::to_string(i) + " in file x line number 1");
    }
    testing::internal::GetCapturedStderr();
    // skippedEntitiesText is called directly, with no window or import.
    const QStringList lines =
        ChainAdmWidget::skippedEntitiesText(QStringLiteral("/d/a.dxf"), skipped).split('\n');
    ASSERT_GE(lines.size(), 11);
    EXPECT_EQ(lines[1], "Entities left out: 12");
    // Twelve distinct reasons, each seen once; the first eight are listed by name.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lines[2 + i], QStringLiteral("  reason %1: 1").arg(i));
    }
    // The remaining 12 - 8 = 4 are summed into one line.
    EXPECT_EQ(lines[10], "  other reasons: 4");
}

TEST_F(FileCommands, AnImportWithoutLossSaysNothing)
{
    DxfReaderAppWidget window;
    recordCursors(window);
    // TEXT is dropped without being counted, and the INSERT of A in 2 rows is accepted, so nothing
    // is reported.
    importDrawing(window, prompter,
                  write("whole.dxf", QByteArray::fromStdString(drawingWith(
                                         dxfLines({"0", "TEXT", "1", "note", "0", "LINE", "11", "1",
                                                   "0", "INSERT", "2", "A", "71", "2"})))));
    // The streamed text is evaluated only when the expectation fails, and then asked[0] exists.
    EXPECT_TRUE(prompter.asked.empty()) << prompter.asked[0].text.toStdString();
    EXPECT_EQ(window.administrationPanel()->model()->rowCount(), 2);
    EXPECT_EQ(cursors, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    // Down once the event loop has done what the import left for it.
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A line whose length is beyond the numbers has finite end points; once in
// the document, its outline had none. It is named among the entities left out.
TEST_F(FileCommands, ALineLongerThanTheNumbersIsNamedAmongTheEntitiesLeftOut)
{
    DxfReaderAppWidget window;
    // The x values -9e307 and 9e307 are finite, but their difference of 1.8e308 is past the
    // largest double of about 1.797e308.
    const QString fileName = write(
        "long.dxf", QByteArray::fromStdString(drawingWith(dxfLines(
                        {"0", "LINE", "10", "-9e307", "11", "9e307", "0", "LINE", "11", "1"}))));
    importDrawing(window, prompter, fileName);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Entities left out");
    EXPECT_TRUE(prompter.asked[0].text.contains("Entities left out: 1\n"
                                                "  number out of range: 1\n"))
        << prompter.asked[0].text.toStdString();
    EXPECT_TRUE(prompter.asked[0].text.contains("DXF block \"long.dxf\": LINE skipped"))
        << prompter.asked[0].text.toStdString();
    const PathDataModel* model = window.administrationPanel()->model();
    ASSERT_EQ(model->rowCount(), 2);
    // Only the overflowing line is left out; the other one is kept.
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 1) << "the other line is kept";
}

TEST_F(FileCommands, AFailedImportNamesTheFile)
{
    DxfReaderAppWidget window;
    // A text file that is no drawing, and a name with no file behind it.
    for (const QString& fileName :
         {write("letter.dxf", "Dear user,\nthis is no drawing.\n"), folder.path("missing.dxf")}) {
        SCOPED_TRACE(fileName.toStdString());
        prompter.asked.clear();
        importDrawing(window, prompter, fileName);
        // The reason is whatever a DXFReader raises on the same file, so the box only adds the
        // file name in front of it.
        expectOneFileError(fileName, errorOf([&] {
                               DXFReader reader;
                               reader.readFile(QFile::encodeName(fileName).toStdString());
                           }));
        EXPECT_EQ(window.administrationPanel()->model()->rowCount(), 0);
    }
}

TEST_F(FileCommands, AFailedLoadNamesTheFile)
{
    DxfReaderAppWidget window;
    // A project file cut off in the middle of a point.
    const QString damaged = write("damaged.vnt", "VERSION_INFO\nDXFVantor V2.0.0\n"
                                                 "PATHPRIMITIVE BEGIN\nTYPE COLLECTION\n"
                                                 "ENPOINT0 [1,2\n");
    for (const QString& fileName : {damaged, folder.path("missing.vnt")}) {
        SCOPED_TRACE(fileName.toStdString());
        prompter.asked.clear();
        // The prompter answers the file dialog with this name.
        prompter.fileNames.push_back(fileName);
        buttonIn(window.administrationPanel(), QStringLiteral("Load file"))->click();
        // The reason is the one ProjectFile::read raises on the same file.
        expectOneFileError(fileName, errorOf([&] { ProjectFile::read(fileName); }));
    }
}

TEST_F(FileCommands, AFailedProjectSaveNamesTheFile)
{
    DxfReaderAppWidget window;
    window.administrationPanel()->addImported(makeSquare(0, 0, 10), true);
    // The folder does not exist, so the file cannot be created.
    const QString fileName = folder.path("no-such-folder/part.vnt");
    prompter.fileNames.push_back(fileName);
    buttonIn(window.administrationPanel(), QStringLiteral("Save"))->click();
    expectOneFileError(fileName, errorOf([&] {
                           ProjectFile::save(*window.administrationPanel()->model(), fileName);
                       }));
}

TEST_F(FileCommands, AFailedGCodeSaveNamesTheFile)
{
    DxfReaderAppWidget window;
    ChainAdmWidget* panel = window.administrationPanel();
    const QModelIndex part = panel->addImported(makeSquare(0, 0, 10), true);
    // Select the square's first child, generate a tool path, then select the whole part and switch
    // to the second tab, so the G-code page holds a program.
    selectInTree(window, panel->model()->index(0, 0, part));
    generateAndAccept(window, 1.0, 3.0, 0.0);
    selectInTree(window, panel->model()->index(0, 0));
    window.displayTabs()->setCurrentIndex(1);
    ASSERT_TRUE(window.gCodePanel()->hasProgram()) << gCodeText(window).toStdString();

    const QString fileName = folder.path("no-such-folder/part.txt");
    prompter.fileNames.push_back(fileName);
    buttonIn(window.gCodePanel(), QStringLiteral("Save"))->click();
    // The reason is saveGCodeFile's on the same path; the program text does not matter, since the
    // file cannot be created.
    expectOneFileError(fileName, errorOf([&] { saveGCodeFile(fileName, QStringLiteral("M30")); }));
}

// A question in the middle of a load is asked with the normal cursor; the
// wait cursor is back while the file goes into the document.
TEST_F(FileCommands, LoadingAnOutdatedFileAsksWithTheNormalCursor)
{
    QByteArray outdated;
    {
        // The file text is built by a second window, gone before the load starts.
        DxfReaderAppWidget other;
        other.administrationPanel()->addImported(makeSquare(5, 5, 20, QStringLiteral("FILED")),
                                                 true);
        // Without its first two lines the file is one of an older version.
        outdated = ProjectFile::toText(*other.administrationPanel()->model());
        outdated = outdated.mid(outdated.indexOf("PATHPRIMITIVE BEGIN"));
    }
    DxfReaderAppWidget window;
    recordCursors(window);
    // Ok answers the question about the file version.
    prompter.answers.push_back(QMessageBox::Ok);
    prompter.fileNames.push_back(write("outdated.vnt", outdated));
    buttonIn(window.administrationPanel(), QStringLiteral("Load file"))->click();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Deprecated file version");
    EXPECT_FALSE(prompter.asked[0].waitCursor);
    EXPECT_EQ(cursors, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    // The answer let the load go on: the saved part is in the document.
    EXPECT_EQ(window.administrationPanel()->model()->rowCount(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Folders under the shared directory given at build time; tests needing their files skip when
// these are absent.
const QString kHostile = QStringLiteral(DXFVANTOR_SHARED_DIR "/hostile-drawings/");
const QString kSamples = QStringLiteral(DXFVANTOR_SHARED_DIR "/dxf-samples/");

// Neither file is walked: the array would place 1,073,676,289 copies. Both
// leave it out and say so; the rest of the project opens.
TEST_F(FileCommands, TheLargestArrayIsLeftOutAtImportAndAtLoad)
{
    const QString drawing = kHostile + QStringLiteral("F14-array-32767x32767.dxf");
    const QString project = kHostile + QStringLiteral("F14-array-32767x32767.vnt");
    if (!QFile::exists(drawing) || !QFile::exists(project)) {
        GTEST_SKIP() << "no hostile drawings in " << kHostile.toStdString();
    }
    DxfReaderAppWidget window;
    importDrawing(window, prompter, drawing);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Entities left out");
    EXPECT_TRUE(prompter.asked[0].text.contains(
        "Entities left out: 1\n  block instance would make its part place more than 100000 "
        "copies of blocks: 1\n"))
        << prompter.asked[0].text.toStdString();
    // The block is there; the drawing's entities held only the array.
    ASSERT_EQ(window.administrationPanel()->model()->rowCount(), 1);

    prompter.asked.clear();
    // Discard answers "Save changes?" about the imported block, so the load goes ahead.
    prompter.answers.push_back(QMessageBox::Discard);
    prompter.fileNames.push_back(project);
    buttonIn(window.administrationPanel(), QStringLiteral("Load file"))->click();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Save changes?");
    EXPECT_EQ(prompter.asked[1].title, "Instances left out");
    EXPECT_FALSE(prompter.asked[1].waitCursor);
    EXPECT_TRUE(prompter.asked[1].text.startsWith("File: " + project + "\n"));
    EXPECT_TRUE(prompter.asked[1].text.contains("the instance of block \"C\" makes its part "
                                                "place more than 100000 copies of blocks at line"))
        << prompter.asked[1].text.toStdString();
    EXPECT_GT(window.administrationPanel()->model()->rowCount(), 0);
    // The project's instance of C was left out of the document.
    EXPECT_FALSE(documentText(window).contains("INSERTED_BLOCK C"));
}

TEST_F(FileCommands, AnImportWithoutIdsLeftAddsNothing)
{
    const QString project = kHostile + QStringLiteral("F13-ids-90-below-limit.vnt");
    const QString drawing = kSamples + QStringLiteral("skymakerolof--blocks2.dxf");
    if (!QFile::exists(drawing) || !QFile::exists(project)) {
        GTEST_SKIP() << "no hostile drawings in " << kHostile.toStdString() << " or samples in "
                     << kSamples.toStdString();
    }
    // Threadsafe death tests run the statement in a fresh run of the test binary, so the child
    // starts with its own id counter; the pattern requires exactly one "Error" box naming the
    // drawing, "no primitive id is left", and an unchanged document.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own: the file takes the id counter near its top.
    EXPECT_EXIT(
        {
            DxfReaderAppWidget window;
            prompter.fileNames.push_back(project);
            buttonIn(window.administrationPanel(), QStringLiteral("Load file"))->click();
            const QString before = documentText(window);
            const std::size_t loadBoxes = prompter.asked.size();
            importDrawing(window, prompter, drawing);
            const bool oneBox = loadBoxes == 0 && prompter.asked.size() == 1;
            std::cerr << (oneBox ? prompter.asked[0].title + QLatin1Char('\n') +
                                       prompter.asked[0].text
                                 : QStringLiteral("boxes: %1").arg(prompter.asked.size()))
                             .toStdString()
                      << (documentText(window) == before ? " - unchanged" : "");
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "\nError\nFile: .*/skymakerolof--blocks2.dxf\n.*no primitive id is left.* - unchanged$");
}

// Memory that runs out ends a command as any other failure does.
TEST_F(FileCommands, RunningOutOfMemoryEndsTheCommandWithAMessage)
{
    DxfReaderAppWidget window;
    // runCommand returns false when the command throws, and shows bad_alloc with outOfMemoryText.
    EXPECT_FALSE(runCommand(&window, [] { throw std::bad_alloc(); }));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].text, outOfMemoryText());

    prompter.asked.clear();
    const QString fileName = folder.path("part.vnt");
    // runFileCommand puts the file name in front of the same text.
    EXPECT_FALSE(runFileCommand(&window, fileName, [] { throw std::bad_alloc(); }));
    expectOneFileError(fileName, outOfMemoryText());
}

} // namespace
