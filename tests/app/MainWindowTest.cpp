/*
 * Tests the main window as a whole: its tabs and panels, Delete in the tree, the questions before
 * closing, the German translations, imports, project loads, tool renaming and failed saves. Each
 * test builds a DxfReaderAppWidget in a ProgramFolder and answers its dialogs through a
 * ScriptedPrompter, which queues file names and button answers and records every question asked.
 * The checks then read the model, the tree's selection, the G-code text and the recorded
 * questions. ViewSignals counts the signals the views receive, proving that an import or a load
 * arrives as one reset and one selection report; ProjectLoad adds a second document written to a
 * file for loading.
 */
#include "WindowTestSupport.h"

#include "app/IconsFolder.h"
#include "app/LanguageOption.h"
#include "app/ProgramSettings.h"
#include "app/ToolConfigWidget.h"
#include "pathmodel/ModelTestSupport.h"
#include "support/FailingWrites.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class MainWindow : public ::testing::Test
{
protected:
    // The folder the window works in; projects, drawings and the copied translation are written
    // under its path().
    ProgramFolder folder;
    // Questions and file dialogs are answered from its queues; a test that queues nothing and
    // expects no dialog checks that asked stays empty.
    ScriptedPrompter prompter;

    // A part "CONTOUR" (a closed square) with an accepted outline, selected.
    static QModelIndex addContourWithOutline(DxfReaderAppWidget& window)
    {
        // The true flag is passed as the other tests pass it to addImported.
        ChainAdmWidget* panel = window.administrationPanel();
        const QModelIndex part =
            panel->addImported(makeSquare(0, 0, 10, QStringLiteral("CONTOUR")), true);
        // The square's geometry is row 0 under the part; it is selected before generating, and the
        // part itself is returned from top-level row 0.
        const QModelIndex square = panel->model()->index(0, 0, part);
        selectInTree(window, square);
        generateAndAccept(window, 1.0, 3.0, 0.0);
        return panel->model()->index(0, 0);
    }
};

TEST_F(MainWindow, IsBuiltAndTornDownWithEveryPairOfTabsInFront)
{
    // Two display tabs times three administration pages: six windows, each destroyed with one pair
    // in front.
    for (int display = 0; display < 2; ++display) {
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(QStringLiteral("display %1 page %2").arg(display).arg(page).toStdString());
            auto window = std::make_unique<DxfReaderAppWidget>();
            window->show();
            addContourWithOutline(*window);
            window->displayTabs()->setCurrentIndex(display);
            window->administrationPanel()->findChild<QTabWidget*>()->setCurrentIndex(page);
            // Lets queued events for the new tab run before the window goes.
            QCoreApplication::processEvents();
            window.reset();
        }
    }
    // Building and destroying all six windows reported no error.
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(MainWindow, ShowsItsTabsAndLetsOnlyTheShownRightHandPanelWork)
{
    DxfReaderAppWidget window;
    window.show();
    QTabWidget* tabs = window.displayTabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Graphic");
    EXPECT_EQ(tabs->tabText(1), "G code");
    EXPECT_EQ(tabs->currentIndex(), 0);
    auto* pages = window.administrationPanel()->findChild<QTabWidget*>();
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Path Tree");
    EXPECT_EQ(pages->tabText(1), "Tool path list");
    EXPECT_EQ(pages->tabText(2), "Tool properites");
    for (const char* text : {"Load file", "Save", "Import DXF", "About"}) {
        // Each button is looked up by its text and must be found.
        EXPECT_NO_THROW(buttonIn(window.administrationPanel(), QLatin1String(text))) << text;
    }
    EXPECT_FALSE(window.windowIcon().isNull());

    // Hidden at start: the panel keeps the message it was built with.
    EXPECT_EQ(gCodeText(window), "Model not initialised");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(gCodeText(window), "No Toolpaths defined");

    tabs->setCurrentIndex(0);
    addContourWithOutline(window);
    // While the Graphic tab is in front, the new outline does not reach the G-code panel;
    // switching to the G code tab brings it up.
    EXPECT_EQ(gCodeText(window), "No Toolpaths defined");
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(gCodeText(window).contains("M30")) << gCodeText(window).toStdString();
    EXPECT_TRUE(window.gCodePanel()->hasProgram());

    // The part goes while the G-code panel is shown.
    selectInTree(window, window.administrationPanel()->model()->index(0, 0));
    QTest::keyClick(treeOf(window), Qt::Key_Delete);
    EXPECT_EQ(window.administrationPanel()->model()->rowCount(), 0);
    EXPECT_EQ(gCodeText(window), "No Toolpaths defined");
    EXPECT_FALSE(window.gCodePanel()->hasProgram());
}

TEST_F(MainWindow, DeleteInTheTreeRemovesThePartButNotInATextField)
{
    DxfReaderAppWidget window;
    window.show();
    ChainAdmWidget* panel = window.administrationPanel();
    const QModelIndex part = panel->addImported(makeSquare(0, 0, 10), true);
    selectInTree(window, part);

    auto* prefix = panel->findChild<QLineEdit*>(QStringLiteral("namePrefix"));
    ASSERT_NE(prefix, nullptr);
    // Enabled here so the field takes the key, since it may be disabled before a generation.
    prefix->setEnabled(true);
    prefix->setText(QStringLiteral("AB"));
    prefix->setCursorPosition(0);
    QTest::keyClick(prefix, Qt::Key_Delete);
    // Delete at position 0 removes the field's "A" and leaves the part alone.
    EXPECT_EQ(prefix->text(), "B");
    EXPECT_EQ(panel->model()->rowCount(), 1);

    QTest::keyClick(treeOf(window), Qt::Key_Delete);
    EXPECT_EQ(panel->model()->rowCount(), 0);
    // Nothing selected any more: Delete does nothing.
    QTest::keyClick(treeOf(window), Qt::Key_Delete);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(MainWindow, ATabSwitchAfterADeletionSendsNoDeletedPart)
{
    DxfReaderAppWidget window;
    window.show();
    ChainAdmWidget* panel = window.administrationPanel();
    panel->addImported(makeSquare(0, 0, 10, QStringLiteral("FIRST")), true);
    const QModelIndex second =
        panel->addImported(makeSquare(20, 0, 10, QStringLiteral("SECOND")), true);
    selectInTree(window, second);
    QTest::keyClick(treeOf(window), Qt::Key_Delete);
    ASSERT_EQ(panel->model()->rowCount(), 1);

    // Records each reported block by its primitive pointer, or nullptr for an invalid index.
    QList<const void*> blocks;
    QObject::connect(panel, &ChainAdmWidget::selectionChanged, panel,
                     [&](QModelIndex block, IndexWithTransformations) {
                         blocks << (block.isValid() ? block.internalPointer() : nullptr);
                     });
    auto* pages = panel->findChild<QTabWidget*>();
    // Walking through every page makes each of them report a selection.
    pages->setCurrentIndex(2);
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    const void* first = panel->model()->primitiveFromIndex(panel->model()->index(0, 0));
    for (const void* block : blocks) {
        // No report may name the deleted SECOND part: only nothing or FIRST.
        EXPECT_TRUE(block == nullptr || block == first);
    }
    window.displayTabs()->setCurrentIndex(1);
    // Either outcome is allowed, as long as the panel does not fail on the deleted part.
    EXPECT_TRUE(gCodeText(window) == "No Toolpaths defined" || gCodeText(window).contains("M30"));
}

TEST_F(MainWindow, ClosingWithUnsavedChangesAsksAndCancelKeepsTheWindowOpen)
{
    DxfReaderAppWidget window;
    window.show();
    // An unmodified document closes without a question.
    EXPECT_TRUE(window.close()) << "nothing to save yet";
    window.show();
    window.administrationPanel()->addImported(makeSquare(0, 0, 10), true);
    EXPECT_TRUE(window.administrationPanel()->isModified());

    // Cancel at "Save changes?" keeps the window open and shown.
    prompter.answers.push_back(QMessageBox::Cancel);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Save changes?");
    EXPECT_EQ(prompter.asked[0].buttons,
              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);

    // Save, then a cancelled file dialog: still open, still unsaved.
    prompter.answers.push_back(QMessageBox::Save);
    // Save followed by a cancelled file dialog also keeps the window open, and the document still
    // counts as modified.
    prompter.fileNames.push_back(QString());
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.administrationPanel()->isModified());

    // Save into a file: closes, and the file holds the document.
    prompter.answers.push_back(QMessageBox::Save);
    prompter.fileNames.push_back(folder.path("closing.vnt"));
    EXPECT_TRUE(window.close());
    QFile saved(folder.path("closing.vnt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Saving during close writes the same text that documentText gives for the window.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), documentText(window));
    EXPECT_FALSE(window.administrationPanel()->isModified());
}

TEST_F(MainWindow, DiscardClosesWithoutWriting)
{
    DxfReaderAppWidget window;
    window.show();
    window.administrationPanel()->addImported(makeSquare(0, 0, 10), true);
    prompter.answers.push_back(QMessageBox::Discard);
    EXPECT_TRUE(window.close());
    // Discard asks for no file at all.
    EXPECT_TRUE(prompter.fileCaptions.isEmpty());
}

TEST_F(MainWindow, UnderLangDeItsOwnTextsAndQtsStandardButtonsReadGerman)
{
    const QString compiled = QStringLiteral(DXFVANTOR_ICONS_DIR "/dxfvantor_de_DE.qm");
    // Skipped when the compiled translation is missing from the build.
    if (!QFile::exists(compiled)) {
        GTEST_SKIP() << "the translations were not built (lrelease missing)";
    }
    // The program looks for its translations in its icons folder, here under the test's folder.
    ASSERT_TRUE(QFile::copy(compiled, folder.path("icons/dxfvantor_de_DE.qm")));
    // "-LANGde" on the command line picks German over the en_US fallback.
    const QString language = languageFromArguments(
        {QStringLiteral("dxfvantor"), QStringLiteral("-LANGde")}, QStringLiteral("en_US"));
    QTranslator qtTexts;
    QTranslator translator;
    // Fills both translators: the program's own texts and Qt's standard ones.
    installTranslations(translator, qtTexts, language);
    ASSERT_FALSE(translator.isEmpty());
    ASSERT_FALSE(qtTexts.isEmpty())
        << "Qt's German texts were not found as " << qtTranslationFileName(language).toStdString()
        << " (Debian package qt6-translations-l10n)";
    {
        DxfReaderAppWidget window;
        window.show();
        EXPECT_EQ(window.displayTabs()->tabText(0), "Grafik");
        EXPECT_EQ(window.displayTabs()->tabText(1), "G-Code");
        EXPECT_NO_THROW(buttonIn(window.administrationPanel(), QStringLiteral("Datei laden")));
        EXPECT_EQ(gCodeText(window), "Modell nicht initialisiert");

        // The tree's header, the property rows and the object type.
        ChainAdmWidget* panel = window.administrationPanel();
        const QModelIndex part =
            panel->addImported(makeSquare(0, 0, 10, QStringLiteral("CONTOUR")), true);
        QHeaderView* header = treeOf(window)->header();
        // The tree's first column header.
        EXPECT_EQ(header->model()->headerData(header->logicalIndex(0), Qt::Horizontal).toString(),
                  "Pfade");
        auto* properties = panel->findChild<QTableWidget*>();
        ASSERT_NE(properties, nullptr);
        selectInTree(window, part);
        // A part shows three property rows: name, bounding box and object type.
        ASSERT_EQ(properties->rowCount(), 3);
        EXPECT_EQ(properties->verticalHeaderItem(0)->text(), "Name");
        EXPECT_EQ(properties->verticalHeaderItem(1)->text(), "Begrenzungsrahmen");
        EXPECT_EQ(properties->verticalHeaderItem(2)->text(), "Objekttyp");
        EXPECT_EQ(properties->item(2, 0)->text(), "Pfadsammlung");
        // The drawing geometry that the import put under the part.
        selectInTree(window, panel->model()->index(0, 0, part));
        EXPECT_EQ(properties->item(0, 0)->text(), "GEOMETRIE");
        EXPECT_EQ(properties->item(2, 0)->text(), "Pfad");

        // The question before unsaved work is closed, with Qt's own buttons.
        prompter.answers.push_back(QMessageBox::Cancel);
        EXPECT_FALSE(window.close());
        ASSERT_EQ(prompter.asked.size(), 1u);
        const ScriptedPrompter::Asked& question = prompter.asked[0];
        EXPECT_EQ(question.title, "Änderungen speichern?");
        // Rebuilds a box from the recorded question to read the texts Qt gives its standard
        // buttons under the installed translator.
        QMessageBox box(question.icon, question.title, question.text, question.buttons);
        const auto buttonText = [&box](QMessageBox::StandardButton which) {
            QAbstractButton* button = box.button(which);
            // The '&' of a mnemonic is dropped, and a missing button yields an empty text.
            return button != nullptr ? button->text().remove(QLatin1Char('&')) : QString();
        };
        EXPECT_EQ(buttonText(QMessageBox::Save), "Speichern");
        EXPECT_EQ(buttonText(QMessageBox::Discard), "Verwerfen");
        EXPECT_EQ(buttonText(QMessageBox::Cancel), "Abbrechen");
    }
}

// The signals by which the views of the window learn of a change of the
// document: the model's, the tree's selection and the administration panel's.
class ViewSignals
{
public:
    // The spies start counting when built, so only signals sent after that are counted.
    explicit ViewSignals(DxfReaderAppWidget& window)
        : aboutToReset(window.administrationPanel()->model(),
                       &QAbstractItemModel::modelAboutToBeReset),
          reset(window.administrationPanel()->model(), &QAbstractItemModel::modelReset),
          pathData(window.administrationPanel()->model(), &PathDataModel::pathDataChanged),
          toolPathLists(window.administrationPanel()->model(),
                        &PathDataModel::toolPathListChanged),
          treeSelection(treeOf(window)->selectionModel(), &QItemSelectionModel::selectionChanged),
          selection(window.administrationPanel(), &ChainAdmWidget::selectionChanged),
          loaded(window.administrationPanel(), &ChainAdmWidget::newFileLoaded)
    {
    }

    // The number of times each was sent, in the order above.
    std::vector<int> counts() const
    {
        // Seven counts, ordered as the members below.
        return {static_cast<int>(aboutToReset.count()),  static_cast<int>(reset.count()),
                static_cast<int>(pathData.count()),      static_cast<int>(toolPathLists.count()),
                static_cast<int>(treeSelection.count()), static_cast<int>(selection.count()),
                static_cast<int>(loaded.count())};
    }

    // The part the last selection reported, as a primitive.
    const void* reportedBlock() const
    {
        // The first argument of the last selectionChanged, taken as a QModelIndex; nullptr when
        // nothing was reported yet.
        return selection.isEmpty() ? nullptr
                                   : selection.last().at(0).value<QModelIndex>().internalPointer();
    }

    QSignalSpy aboutToReset;
    QSignalSpy reset;
    QSignalSpy pathData;
    QSignalSpy toolPathLists;
    QSignalSpy treeSelection;
    QSignalSpy selection;
    QSignalSpy loaded;
};

// A drawing of the given number of blocks, each holding a circle, and a circle
// in its entities: one part more than blocks.
std::string drawingOfBlocks(int blocks)
{
    // Each block Bn holds a circle at x = n with radius 1, and the entities hold a circle with
    // radius 2; for example 40 blocks make 41 parts.
    std::string text = "0\nSECTION\n2\nBLOCKS\n";
    for (int b = 0; b < blocks; ++b) {
        text += "0\nBLOCK\n2\nB" + std::to_string(b) + "\n0\nCIRCLE\n10\n" + std::to_string(b) +
                "\n40\n1\n0\nENDBLK\n";
    }
    return text + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n40\n2\n0\nENDSEC\n0\nEOF\n";
}

// The primitives of the top-level parts selected in the tree, in row order.
std::vector<const void*> selectedParts(DxfReaderAppWidget& window)
{
    QModelIndexList selected = treeOf(window)->selectionModel()->selectedIndexes();
    // QModelIndex orders by row first, so the sort puts the indexes in row order.
    std::sort(selected.begin(), selected.end());
    std::vector<const void*> parts;
    for (const QModelIndex& index : selected) {
        parts.push_back(index.internalPointer());
    }
    return parts;
}

// The primitives of the top-level parts from the given row on.
std::vector<const void*> partsFrom(DxfReaderAppWidget& window, int first)
{
    const PathDataModel* model = window.administrationPanel()->model();
    std::vector<const void*> parts;
    // Every top-level row from first to the model's end.
    for (int row = first; row < model->rowCount(); ++row) {
        parts.push_back(model->index(row, 0).internalPointer());
    }
    return parts;
}

// An import adds its parts in one change of the model, one reset of the
// views, and selects each of them, as it did when it added and selected them
// one by one, with one report: the last part's, where that left the pages.
TEST_F(MainWindow, AnImportOfManyPartsIsOneChangeAndSelectsEachPart)
{
    DxfReaderAppWidget window;
    window.show();
    ChainAdmWidget* panel = window.administrationPanel();
    // An existing selected part, OLD, so the check below can show the import replaces the
    // selection.
    selectInTree(window, panel->addImported(makeSquare(0, 0, 10, QStringLiteral("OLD")), true));
    const QString fileName = folder.path("blocks.dxf");
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(drawingOfBlocks(40)));
    }
    ViewSignals views(window);
    importDrawing(window, prompter, fileName);
    EXPECT_TRUE(prompter.asked.empty());
    // OLD, the drawing's entities part named after the file, then B0 to B39 in rows 2 to 41.
    ASSERT_EQ(panel->model()->rowCount(), 42);
    EXPECT_EQ(panel->model()->nameOf(panel->model()->index(1, 0)), "blocks.dxf");
    EXPECT_EQ(panel->model()->nameOf(panel->model()->index(41, 0)), "B39");

    // Resets, pathDataChanged, toolPathListChanged, the tree's selection, the
    // panel's selection, newFileLoaded.
    EXPECT_EQ(views.counts(), std::vector<int>({1, 1, 1, 0, 1, 1, 1}));
    // Every imported part is selected, from row 1 on, and OLD is not.
    EXPECT_EQ(selectedParts(window), partsFrom(window, 1));
    // The single report is for the last part, row 41.
    EXPECT_EQ(views.reportedBlock(), panel->model()->index(41, 0).internalPointer());
}

// Two documents: the one in the window and another written to a file.
class ProjectLoad : public MainWindow
{
protected:
    void SetUp() override
    {
        // A separate window whose document is kept as text; the window is gone when SetUp returns.
        DxfReaderAppWidget other;
        other.administrationPanel()->addImported(makeSquare(5, 5, 20, QStringLiteral("FILED")),
                                                 true);
        fileText = documentText(other);
    }

    // Writes the text as UTF-8 into the test folder and returns the full file name; an open
    // failure is not checked.
    QString write(const QString& name, const QString& text) const
    {
        QFile file(folder.path(name));
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        return file.fileName();
    }

    void load(DxfReaderAppWidget& window, const QString& fileName)
    {
        // The file name must be queued before the click so the dialog that opens can take it.
        prompter.fileNames.push_back(fileName);
        buttonIn(window.administrationPanel(), QStringLiteral("Load file"))->click();
    }

    QString fileText;
};

TEST_F(ProjectLoad, ADamagedFileLeavesTheDocumentAsItWasAndNamesTheLine)
{
    DxfReaderAppWidget window;
    addContourWithOutline(window);
    const QString before = documentText(window);
    QStringList lines = fileText.split(QLatin1Char('\n'));
    // Cuts the last 12 lines and breaks the line at index 5 with text that cannot be parsed.
    lines = lines.mid(0, lines.size() - 12);
    lines[5] = QStringLiteral("ENPOINT0 [1,2");
    // Discard answers the unsaved-changes question that comes before the file is read.
    prompter.answers.push_back(QMessageBox::Discard);
    load(window, write("damaged.vnt", lines.join(QLatin1Char('\n'))));
    ASSERT_EQ(prompter.asked.size(), 2u) << "the unsaved document is asked about first";
    EXPECT_EQ(prompter.asked[0].title, "Save changes?");
    EXPECT_EQ(prompter.asked[1].title, "Error");
    EXPECT_TRUE(prompter.asked[1].text.contains("line")) << prompter.asked[1].text.toStdString();
    EXPECT_EQ(documentText(window), before);
}

TEST_F(ProjectLoad, CancelAtAnOutdatedFileLeavesEverythingAsItWas)
{
    DxfReaderAppWidget window;
    addContourWithOutline(window);
    window.administrationPanel()->findChild<QTabWidget*>()->setCurrentIndex(0);
    const QString before = documentText(window);
    // Without its first two lines the file is one of an older version.
    const QString outdated = fileText.section(QLatin1Char('\n'), 2);
    // Proves the cancelled load sent no model signal at all.
    SignalRecorder recorder(*window.administrationPanel()->model());
    prompter.answers.push_back(QMessageBox::Discard);
    // Discard for the unsaved-changes question, then Cancel at the version warning.
    prompter.answers.push_back(QMessageBox::Cancel);
    load(window, write("outdated.vnt", outdated));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "Deprecated file version");
    EXPECT_EQ(prompter.asked[1].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(documentText(window), before);
    EXPECT_TRUE(recorder.take().isEmpty());

    // Accepted, the file replaces the parts and keeps the tools.
    prompter.answers.push_back(QMessageBox::Discard);
    // Ok at the version warning goes on with the load: the FILED part replaces CONTOUR, and the
    // document counts as unmodified.
    prompter.answers.push_back(QMessageBox::Ok);
    load(window, write("outdated.vnt", outdated));
    const PathDataModel* model = window.administrationPanel()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->nameOf(model->index(0, 0)), "FILED");
    EXPECT_FALSE(window.administrationPanel()->isModified());
}

// A file from which nothing of a project can be read is named in a message,
// after the question its first line asks, and the document stays as it was.
TEST_F(ProjectLoad, AFileThatHoldsNoProjectIsNamedAndChangesNothing)
{
    struct Case
    {
        const char* name;
        QString text;
        // Whether the outdated-version question comes before the final message: it does for the
        // text and binary files, not for the empty file or the bare header.
        bool asksFirst;
    };
    const Case cases[] = {
        {"notes.vnt", QStringLiteral("shopping list\nmilk\n"), true},
        {"picture.vnt", QStringLiteral("\x89PNG\r\n"), true},
        {"empty.vnt", QString(), false},
        {"header.vnt", QStringLiteral("VERSION_INFO\nDXFVantor V2.0.0\n"), false},
    };
    DxfReaderAppWidget window;
    addContourWithOutline(window);
    const QString before = documentText(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is counted from an empty record, since the window keeps asking about its
        // unsaved document.
        prompter.asked.clear();
        prompter.answers.push_back(QMessageBox::Discard);
        if (c.asksFirst) {
            // Ok at the version question lets the load go on and reach the "No project" message.
            prompter.answers.push_back(QMessageBox::Ok);
        }
        const QString fileName = write(QLatin1String(c.name), c.text);
        load(window, fileName);
        ASSERT_EQ(prompter.asked.size(), c.asksFirst ? 3u : 2u);
        if (c.asksFirst) {
            EXPECT_EQ(prompter.asked[1].title, "Deprecated file version");
        }
        const auto& told = prompter.asked.back();
        EXPECT_EQ(told.title, "No project");
        EXPECT_EQ(told.icon, QMessageBox::Warning);
        EXPECT_EQ(told.text, "File: " + QDir::toNativeSeparators(fileName) +
                                 "\nThis file holds no project: it has no parts, tools or "
                                 "tool-path lists that could be read.");
        // The message is shown without the wait cursor.
        EXPECT_FALSE(told.waitCursor);
        // Every failed load leaves the document with CONTOUR as it was.
        EXPECT_EQ(documentText(window), before);
    }
}

// Renaming a tool on its page renames it in the path generator's list, keeping
// the tool chosen there.
TEST_F(MainWindow, ARenamedToolIsOfferedByItsNewName)
{
    DxfReaderAppWidget window;
    ChainAdmWidget* panel = window.administrationPanel();
    auto* offered = panel->findChild<QComboBox*>(QStringLiteral("tool"));
    ASSERT_NE(offered, nullptr);
    auto* toolPage = panel->findChild<ToolConfigWidget*>();
    // A second tool is created; the generator's list then holds two tools, and the second is
    // chosen.
    buttonIn(toolPage, QStringLiteral("Create new Tool"))->click();
    offered->setCurrentIndex(1);

    auto* names = toolPage->findChild<QComboBox*>();
    names->setCurrentIndex(0);
    names->lineEdit()->selectAll();
    // Typing over the first tool's name renames that tool.
    QTest::keyClicks(names->lineEdit(), QStringLiteral("Mill 6"));
    ASSERT_EQ(offered->count(), 2);
    EXPECT_EQ(offered->itemText(0), "Mill 6");
    EXPECT_EQ(offered->itemText(1), "Tool 1");
    // The second tool stays chosen after the first one was renamed.
    EXPECT_EQ(offered->currentIndex(), 1);
}

// A drawing that becomes several parts leaves each part selected. The first
// click on any of them shows that part on the path properties page, readies
// the path generator for it and reports it to the right-hand panels.
TEST_F(MainWindow, TheFirstClickOnAnImportedPartShowsItOnEveryPage)
{
    struct Case
    {
        const char* file;
        // -1 stands for the last part, so the same file is tried at its first and last rows.
        int part; // the row clicked; -1 for the last part
    };
    const Case cases[] = {
        {"skymakerolof--arrayed-holes.dxf", 0},
        {"skymakerolof--arrayed-holes.dxf", -1},
        {"skymakerolof--blocks2.dxf", 0},
        {"skymakerolof--blocks2.dxf", 1},
        {"skymakerolof--blocks2.dxf", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 part %2").arg(c.file).arg(c.part).toStdString());
        const QString fileName = QStringLiteral(DXFVANTOR_SHARED_DIR "/dxf-samples/") + c.file;
        if (!QFile::exists(fileName)) {
            // GTEST_SKIP ends the whole test when the sample drawings are missing.
            GTEST_SKIP() << "no sample drawings at " << DXFVANTOR_SHARED_DIR;
        }
        DxfReaderAppWidget window;
        window.resize(1200, 800);
        window.show();
        importDrawing(window, prompter, fileName);
        ChainAdmWidget* panel = window.administrationPanel();
        const PathDataModel* model = panel->model();
        ASSERT_GE(model->rowCount(), 2);
        QTreeView* tree = treeOf(window);
        EXPECT_EQ(tree->selectionModel()->selectedIndexes().size(), model->rowCount())
            << "the import selects every part it adds";

        const QModelIndex part = model->index(c.part < 0 ? model->rowCount() - 1 : c.part, 0);
        QSignalSpy reported(panel, &ChainAdmWidget::selectionChanged);
        // Scrolls the part into view so its rectangle's centre is inside the viewport when
        // clicked.
        tree->scrollTo(part);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualRect(part).center());

        const QTableWidgetItem* name = panel->findChild<QTableWidget*>()->item(0, 0);
        // The first cell of the properties table holds the clicked part's name.
        ASSERT_NE(name, nullptr) << "the path properties page shows nothing";
        EXPECT_EQ(name->text(), model->nameOf(part));
        EXPECT_TRUE(buttonIn(panel, QStringLiteral("Generate"))->isEnabled());
        ASSERT_FALSE(reported.isEmpty());
        EXPECT_EQ(reported.last().at(0).value<QModelIndex>(), part);
        // Both the reported index and its transformed index name the clicked part.
        EXPECT_EQ(reported.last().at(1).value<IndexWithTransformations>().index, part);
    }
}

// A load over a document replaces its parts in one change as well, and
// selects the first part of the file.
TEST_F(ProjectLoad, ALoadOfManyPartsIsOneChange)
{
    DxfReaderAppWidget window;
    window.show();
    ChainAdmWidget* panel = window.administrationPanel();
    const QString drawing = write("blocks.dxf", QString::fromStdString(drawingOfBlocks(40)));
    // The 40-block drawing gives 41 parts, saved as the project to load.
    importDrawing(window, prompter, drawing);
    const QString projectText = documentText(window);
    const QString project = write("blocks.vnt", projectText);
    // Adds CONTOUR so the document differs from the file and counts as modified, which makes the
    // load ask first.
    addContourWithOutline(window);

    ViewSignals views(window);
    prompter.answers.push_back(QMessageBox::Discard);
    load(window, project);
    ASSERT_EQ(prompter.asked.size(), 1u);
    ASSERT_EQ(panel->model()->rowCount(), 41);
    EXPECT_EQ(documentText(window), projectText);
    // Unlike the import, the load also sends one toolPathListChanged.
    EXPECT_EQ(views.counts(), std::vector<int>({1, 1, 1, 1, 1, 1, 1}));
    // Only the file's first part is selected and reported.
    EXPECT_EQ(selectedParts(window),
              std::vector<const void*>{panel->model()->index(0, 0).internalPointer()});
    EXPECT_EQ(views.reportedBlock(), panel->model()->index(0, 0).internalPointer());
}

TEST_F(ProjectLoad, AFailedSaveReportsTheFileAndKeepsTheOldOne)
{
    DxfReaderAppWidget window;
    window.administrationPanel()->addImported(makeSquare(0, 0, 10), true);
    ASSERT_TRUE(QDir(folder.path(".")).mkdir("locked"));
    const QString target = write("locked/kept.vnt", fileText);
    // The project file remembered before the save, which a failed save must not change.
    const QString rememberedBefore = window.administrationPanel()->settings()->projectFile();
    prompter.fileNames.push_back(target);
    // Writes into the locked folder fail for the duration of this click.
    whileFolderRefusesWrites(folder.path("locked"), [&] {
        buttonIn(window.administrationPanel(), QStringLiteral("Save"))->click();
    });
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_TRUE(prompter.asked[0].text.contains(target)) << prompter.asked[0].text.toStdString();
    EXPECT_EQ(window.administrationPanel()->settings()->projectFile(), rememberedBefore);
    EXPECT_TRUE(window.administrationPanel()->isModified());
    // The file dialog was offered "vnt" as its default suffix.
    EXPECT_EQ(prompter.defaultSuffixes.last(), "vnt");
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file written before the failed save still holds its full text.
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), fileText);
}

} // namespace
