/*
 * Tests the G-code panel. The fixture builds a model holding one square part with one accepted
 * toolpath. Each test drives the panel through setModel, selectionChanged, pathDataChanged, the
 * ignore flag and save, then reads the result from the panel's view, its save button, the files on
 * disk and the ScriptedPrompter, which records every caption, filter, suffix and question and
 * supplies the queued answers. The save tests also check that a dialect's remembered file name
 * changes only after its file was written. Two free tests hold plainTextAsShown to what a
 * plain-text edit gives back, and saveGCodeFile to writing a long program whole.
 */
#include "pathmodel/ModelTestSupport.h"

#include "app/GCodeFile.h"
#include "app/GCodeView.h"
#include "app/GCodeWidget.h"
#include "app/ProgramSettings.h"
#include "gcode/GCodeConfig.h"
#include "pathmodel/ToolPathList.h"
#include "support/FailingWrites.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// A part "CONTOUR" (a 10 x 10 square) with an accepted outline at depth 3.
class GCodePanel : public ::testing::Test
{
protected:
    // Holds the saved programs, the settings file and the locked folder; it is removed with the
    // fixture.
    QTemporaryDir folder;
    PathDataModel model;
    // The top-level index of the CONTOUR part, set in SetUp and passed to every selectionChanged
    // call.
    QModelIndex part;
    // Built before any setModel, so it starts out showing "Model not initialised" with saving
    // disabled.
    GCodeWidget panel;
    // A save that reaches a dialog with no queued file name throws, which is how the tests notice
    // an unexpected dialog.
    ScriptedPrompter prompter;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        part = model.addPath(makeSquare(0, 0, 10, QStringLiteral("CONTOUR")), true);
        // An outline offset 1.0 from the 10 x 10 square, down to depth 3 with safe depth 2, cut
        // with tool 1.
        GenerationParams params;
        params.namePrefix = QStringLiteral("TOOLPATH");
        params.offset = 1.0;
        params.endDepth = 3.0;
        params.safeDepth = 2.0;
        params.tool = 1;
        // The three calls must come in this order; endGeneration(true) keeps the generated
        // outline, and the assertion below checks that exactly one entry results.
        model.beginGeneration(part, params);
        model.generate(nullptr);
        model.endGeneration(true);
        ASSERT_EQ(model.toolPathList()->entriesFor(model.primitiveFromIndex(part), true).size(), 1);
    }

    // Takes the first GCodeView among the panel's children, so the panel is expected to hold just
    // one.
    GCodeView* view() const { return panel.findChild<GCodeView*>(); }
    QString text() const { return view()->text(); }
    // Relies on the save button being the panel's first QPushButton child.
    QPushButton* saveButton() const { return panel.findChild<QPushButton*>(); }
    // The index selects the dialect: 0 plain, 1 MACH3, 2 EMC2, as the save test's table lists
    // them.
    void choose(int dialect) { panel.findChild<QComboBox*>()->setCurrentIndex(dialect); }
    QString path(const QString& name) const { return folder.filePath(name); }

    static QByteArray contentOf(const QString& fileName)
    {
        QFile file(fileName);
        // A file that cannot be opened reads as "<missing>", so it never matches any expected
        // content, the empty content included.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(GCodePanel, ShowsMessagesUntilItHasAPartAndNeverSavesThem)
{
    EXPECT_EQ(text(), "Model not initialised");
    EXPECT_FALSE(saveButton()->isEnabled());
    panel.setModel(&model);
    // A model alone yields only the "No Toolpaths defined" message; a program needs a selected
    // part.
    panel.pathDataChanged();
    EXPECT_EQ(text(), "No Toolpaths defined");
    EXPECT_FALSE(saveButton()->isEnabled());
    // No dialog is scripted: a save that asked for a file would throw.
    EXPECT_NO_THROW(panel.save());
    EXPECT_TRUE(prompter.fileCaptions.isEmpty());

    // An empty IndexWithTransformations selects the part as it is; its program ends in M30.
    panel.selectionChanged(part, IndexWithTransformations());
    EXPECT_TRUE(text().contains("M30")) << text().toStdString();
    EXPECT_TRUE(saveButton()->isEnabled());
    EXPECT_TRUE(panel.hasProgram());
}

TEST_F(GCodePanel, AHiddenPanelFollowsTheSelectionAndCatchesUpWhenShown)
{
    panel.setModel(&model);
    // With the flag set, selection and data changes are held back, so the initial message stays
    // until the flag is cleared.
    panel.setIgnoreFlag(true);
    panel.selectionChanged(part, IndexWithTransformations());
    panel.pathDataChanged();
    EXPECT_EQ(text(), "Model not initialised");
    panel.setIgnoreFlag(false);
    EXPECT_TRUE(text().contains("M30"));

    // The part is deleted while the panel is hidden.
    panel.setIgnoreFlag(true);
    model.removePath(part);
    // Still hidden, the deleted part's program stays on screen; clearing the flag replaces it with
    // the message and disables saving.
    panel.invalidateSelection(part);
    EXPECT_TRUE(text().contains("M30"));
    panel.setIgnoreFlag(false);
    EXPECT_EQ(text(), "No Toolpaths defined");
    EXPECT_FALSE(saveButton()->isEnabled());
}

TEST_F(GCodePanel, AFailedRegenerationShowsTheErrorInPlaceOfAPartialProgram)
{
    panel.setModel(&model);
    panel.selectionChanged(part, IndexWithTransformations());
    ASSERT_TRUE(panel.hasProgram());
    // An infinite X offset makes the next regeneration fail with a "not finite" error.
    model.translate(part, Vertex3D(std::numeric_limits<double>::infinity(), 0, 0));
    panel.pathDataChanged();
    EXPECT_TRUE(text().startsWith("Error: ")) << text().toStdString();
    EXPECT_TRUE(text().contains("not finite")) << text().toStdString();
    // No G1 line survives, so the error replaces the whole program rather than cutting it short.
    EXPECT_FALSE(text().contains("G1"));
    EXPECT_FALSE(saveButton()->isEnabled());
    EXPECT_NO_THROW(panel.save());
    EXPECT_TRUE(prompter.fileCaptions.isEmpty());
}

TEST_F(GCodePanel, SavesTheProgramOfEachDialectAndRemembersWhereOnlyAfterSuccess)
{
    ProgramSettings settings(SettingsStore(path("settings.ini")));
    // Remembers a file under the "old" folder for dialect 2 only.
    settings.setNcFile(path("old") + "/last.ngc", 2);
    panel.setModel(&model);
    panel.setSettings(&settings);
    panel.selectionChanged(part, IndexWithTransformations());

    struct Expected
    {
        const char* filter;
        const char* suffix;
        const char* name;
    };
    const Expected expected[] = {{"Plain (*.txt)", "txt", "plain.txt"},
                                 {"MACH3 (*.tap)", "tap", "mach3.tap"},
                                 {"EMC2 (*.ngc)", "ngc", "emc2.ngc"}};
    // Counting down from 2 makes dialect 2 the first save, so the first dialog opens in the "old"
    // folder remembered for it, as checked after the loop.
    for (int dialect = 2; dialect >= 0; --dialect) {
        SCOPED_TRACE(dialect);
        choose(dialect);
        const QString program = text();
        prompter.fileNames.push_back(path(expected[dialect].name));
        panel.save();
        EXPECT_EQ(prompter.fileCaptions.last(), "Save G-Code");
        EXPECT_EQ(prompter.fileFilters.last(), expected[dialect].filter);
        EXPECT_EQ(prompter.defaultSuffixes.last(), expected[dialect].suffix);
        // The file holds the shown program plus one final line feed, encoded as UTF-8.
        EXPECT_EQ(contentOf(path(expected[dialect].name)), (program + "\n").toUtf8());
        EXPECT_EQ(settings.ncFile(dialect), path(expected[dialect].name));
    }
    EXPECT_EQ(prompter.fileDirectories.first(), path("old"));
    // No error or question came up during the three saves.
    EXPECT_TRUE(prompter.asked.empty());

    // Cancelled: nothing written, nothing remembered.
    prompter.fileNames.push_back(QString());
    panel.save();
    EXPECT_EQ(settings.ncFile(0), path("plain.txt"));
}

TEST_F(GCodePanel, AFailedSaveNamesTheFileAndItsReasonAndKeepsTheOldFile)
{
    ProgramSettings settings(SettingsStore(path("settings.ini")));
    panel.setModel(&model);
    panel.setSettings(&settings);
    panel.selectionChanged(part, IndexWithTransformations());

    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString target = locked + "/part.txt";
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old program\n");
    }
    prompter.fileNames.push_back(target);
    // Writes into the folder fail for the duration of this save.
    whileFolderRefusesWrites(locked, [this] { panel.save(); });
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(prompter.asked[0].text.contains(target)) << prompter.asked[0].text.toStdString();
    EXPECT_EQ(contentOf(target), "old program\n");
    // A failed save remembers no file for dialect 0.
    EXPECT_EQ(settings.ncFile(0), QString());
    // Only the old file is left in the folder: the failed write leaves no other file beside it.
    EXPECT_EQ(QDir(locked).entryList(QDir::Files), QStringList{"part.txt"});
}

TEST_F(GCodePanel, UsesTheArcCentreModeOfTheTemplateForTheChosenDialect)
{
    const QString templatePath = path("config.cfg");
    {
        QFile file(templatePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Header and settings sections for dialect 2 only, so the header must not appear under the
        // panel's initial dialect.
        file.write("%begin 2 header\nG21 G90 G17 (EMC2 HEADER)\n%end 2 header\n"
                   "%begin 2 settings\nijk_mode relative\n%end 2 settings\n");
    }
    GCodeConfig config(templatePath);
    panel.setModel(&model);
    panel.setConfig(&config);
    panel.selectionChanged(part, IndexWithTransformations());
    EXPECT_FALSE(text().contains("EMC2 HEADER"));
    choose(2);
    EXPECT_TRUE(text().contains("EMC2 HEADER"));
    EXPECT_EQ(panel.dialect(), 2);

    // Line numbers follow the spin box only while they are shown.
    const QString before = text();
    // The third spin box sets the first line number; with line numbers off, changing it leaves the
    // text as it is.
    panel.findChildren<QSpinBox*>().at(2)->setValue(5000);
    EXPECT_EQ(text(), before);
}

// A setting that leaves the program as it is leaves the view as it is: the
// view is not given the text again, and what the user selected stays.
TEST_F(GCodePanel, ASettingThatLeavesTheProgramLeavesTheView)
{
    panel.setModel(&model);
    panel.selectionChanged(part, IndexWithTransformations());
    const QString program = text();
    view()->selectAll();
    // Each textChanged counts one time the view was given new text.
    QSignalSpy refills(view(), &GCodeView::textChanged);
    QSpinBox* firstLine = panel.findChildren<QSpinBox*>().at(2);
    // With line numbers off, a new first number yields the same program, so the view keeps its
    // text and the select-all.
    firstLine->setValue(5000);
    panel.pathDataChanged();
    EXPECT_EQ(refills.count(), 0);
    EXPECT_EQ(view()->selectedText(), program);

    // Line numbers change it: the view shows the new program from its start.
    panel.findChild<QCheckBox*>()->setChecked(true);
    EXPECT_EQ(refills.count(), 1);
    EXPECT_TRUE(text().startsWith(QStringLiteral("N5000   "))) << text().toStdString();
    EXPECT_EQ(view()->selectedText(), QString());
    // Shown numbers follow the spin box: 7 yields a second refill starting "N7   ".
    firstLine->setValue(7);
    EXPECT_EQ(refills.count(), 2);
    EXPECT_TRUE(text().startsWith(QStringLiteral("N7   ")));
    panel.findChild<QCheckBox*>()->setChecked(false);
    // Turning the numbers off again gives back the first program exactly.
    EXPECT_EQ(text(), program);
}

// The wait cursor is up while the program is written and shown, and down
// again once the event loop has shown it, however the regeneration ends.
TEST_F(GCodePanel, ShowsTheWaitCursorWhileItRegenerates)
{
    panel.setModel(&model);
    std::vector<int> shapes;
    // Records the override cursor's shape at each refill, or -1 when none is set.
    QObject::connect(view(), &GCodeView::textChanged, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes.push_back(cursor != nullptr ? cursor->shape() : -1);
    });
    panel.selectionChanged(part, IndexWithTransformations());
    ASSERT_EQ(shapes, std::vector<int>{Qt::WaitCursor});
    // The wait cursor comes down only once the event loop runs, after the text was set.
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A failing regeneration also sets its error text under the wait cursor and takes the cursor
    // down afterwards.
    model.translate(part, Vertex3D(std::numeric_limits<double>::infinity(), 0, 0));
    panel.pathDataChanged();
    ASSERT_TRUE(text().startsWith("Error: "));
    EXPECT_EQ(shapes, (std::vector<int>{Qt::WaitCursor, Qt::WaitCursor}));
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

// Save writes the program the panel keeps, not the view's text read back: it
// must be what the view would give back, character for character.
TEST(GCodeFileText, IsWhatThePlainTextViewGivesBack)
{
    // Mixed line ends, line and paragraph separators, Unicode noncharacters, a no-break space and
    // a non-BMP character, with and without a final line end.
    const QString texts[] = {
        QStringLiteral("G0 X1  Y2  \nM30\n"),
        QStringLiteral("a\r\nb\rc\r\r\nd\r"),
        QStringLiteral("\r\n\n\r"),
        QString::fromUtf16(u"(line\u2028separator)\n(paragraph\u2029separator)\n"),
        QString::fromUtf16(u"(frame\uFDD0marks\uFDD1)\n"),
        QString::fromUtf16(u"(no\u00A0break)\t(tab)\n(\u00E4\u20AC\U0001F600)\n"),
        QString::fromUtf16(u"\u00A0\u2029\r"),
        QString(),
    };
    QPlainTextEdit view;
    for (const QString& text : texts) {
        view.setPlainText(text);
        EXPECT_EQ(plainTextAsShown(text), view.toPlainText()) << text.toStdString();
    }
}

TEST_F(GCodePanel, SavesWhatTheViewShowsEvenWhereTheViewChangesCharacters)
{
    // Renames the part's single toolpath entry with a no-break space, a noncharacter and an
    // umlaut, so they reach the program text.
    const auto entries = model.toolPathList()->entriesFor(model.primitiveFromIndex(part), true);
    model.primitiveFromIndex(entries.first().index)
        ->setName(QString::fromUtf16(u"TOOL\u00A0PATH\uFDD0\u00E4"));
    panel.setModel(&model);
    panel.selectionChanged(part, IndexWithTransformations());
    // The view shows the no-break space as a plain space and the noncharacter as a line break.
    ASSERT_TRUE(text().contains(QString::fromUtf16(u"TOOL PATH\n\u00E4"))) << text().toStdString();
    prompter.fileNames.push_back(path("named.txt"));
    panel.save();
    // The saved file matches the shown text plus a line feed, not the name as it was set.
    EXPECT_EQ(contentOf(path("named.txt")), (text() + "\n").toUtf8());
}

// The file is written in parts: a long program comes out whole, a character
// outside the basic plane unbroken wherever it falls.
TEST(GCodeFileText, ALongProgramIsSavedWholeWhereverItsCharactersFall)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString line = QString::fromUtf16(u"(\u00E4\U0001F600)\n");
    // Prefixes of 0 to 5 characters move every surrogate pair to a different position relative to
    // the chunks the file is written in.
    for (int shift = 0; shift < 6; ++shift) {
        QString program = QString(shift, QLatin1Char('x'));
        // About 50000 UTF-16 units, so the write takes more than one chunk.
        while (program.size() < 50000) {
            program += line;
        }
        program += QStringLiteral("M30\n");
        const QString fileName = folder.filePath(QStringLiteral("long%1.txt").arg(shift));
        saveGCodeFile(fileName, program);
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The whole program plus one final line feed, in UTF-8, for each shift.
        EXPECT_EQ(file.readAll(), (program + "\n").toUtf8()) << shift;
    }
}
