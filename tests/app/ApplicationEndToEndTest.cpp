/*
 * Drives the whole application window from drawing import to saved G-code and a reloaded project,
 * using the scripted file prompts and helpers of WindowTestSupport. The first test checks each
 * G-code dialect against an RS274 interpreter when one is installed, and checks that the saved
 * project reloads to the same document and program. The second checks that repainting block
 * instances and generating their program leave the id counter untouched. Both tests skip when the
 * sample drawings are absent.
 */
#include "WindowTestSupport.h"

#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"
#include "support/Rs274.h"
#include "views/GraphicDisplayControl.h"

#include <QComboBox>
#include <QOpenGLWidget>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

const char* const kSample = DXFVANTOR_SHARED_DIR "/dxf-samples/openscad--polygon-many-holes.dxf";

constexpr double kOutlineDepth = 1.5;
constexpr double kPocketDepth = 2.5;

// The depths at which the program cuts (feed moves that stay level), rounded
// to a thousandth.
std::set<long> cuttingDepths(const Rs274Run& run)
{
    std::set<long> depths;
    // Tracking starts at the origin; each traced move updates the position, so the next call is
    // measured from where the last one ended.
    Vertex3D here(0, 0, 0);
    for (const Canon& call : run.calls) {
        TracedMove move;
        if (!tracedMove(call, here, move)) {
            continue;
        }
        if (!move.rapid && std::fabs(move.from.z() - move.to.z()) < 1e-6) {
            // Scaled and rounded to whole thousandths so that nearly equal depths merge: -1.5
            // becomes -1500.
            depths.insert(std::lround(move.to.z() * 1000));
        }
        here = move.to;
    }
    return depths;
}

// The document's text without the root's id, which each document gets anew.
QString withoutRootId(QString text)
{
    // Removes every line that holds only "ID" and digits, leaving a single newline in its place.
    return text.replace(QRegularExpression(QStringLiteral("\\nID \\d+\\n")), QStringLiteral("\n"));
}

TEST(Application, ImportsGeneratesSavesEveryDialectAndReloadsTheProject)
{
    if (!QFile::exists(QString::fromUtf8(kSample))) {
        GTEST_SKIP() << "the sample drawings are not there: " << kSample;
    }
    ProgramFolder folder;
    ScriptedPrompter prompter;
    DxfReaderAppWidget window;
    window.show();
    PathDataModel* model = window.administrationPanel()->model();

    // Names beyond ASCII reach the readers intact.
    const QString drawing = folder.path(QStringLiteral("Flansch \u00e4\u00f6.dxf"));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(kSample), drawing));
    importDrawing(window, prompter, drawing);
    // No question may have been put to the user during import; when one was, its text is reported.
    ASSERT_TRUE(prompter.asked.empty()) << prompter.asked[0].text.toStdString();
    ASSERT_GE(model->rowCount(), 1);

    const QModelIndex contour = findIndex(*model, [model](const QModelIndex& index) {
        const PathPrimitive* p = model->primitiveFromIndex(index);
        return p->isChain() && p->isClosed();
    });
    ASSERT_TRUE(contour.isValid()) << "the drawing has no closed contour";
    const BoundingBox box = model->boundingBoxOf(contour);
    // The smaller side of the contour's bounding box scales the values passed below, so they fit
    // the drawing whatever its units.
    const double size = std::min(box.max().x() - box.min().x(), box.max().y() - box.min().y());
    ASSERT_GT(size, 0);
    const unsigned contourId = model->primitiveFromIndex(contour)->id();
    // Generating a tool path changes the tree, so the contour is found again by its id rather than
    // through a stored index.
    auto contourNow = [&] {
        return findIndex(*model, [&](const QModelIndex& index) {
            return model->primitiveFromIndex(index)->id() == contourId;
        });
    };

    const double inward = inwardSign(*model->primitiveFromIndex(contour));
    selectInTree(window, contour);
    // The first call passes a twentieth of the size with the sign opposite to inwardSign at the
    // outline depth. The second passes a tenth with the inward sign at the deeper pocket depth,
    // and a tenth again as its last value.
    generateAndAccept(window, -inward * size / 20, kOutlineDepth, 0.0);
    selectInTree(window, contourNow());
    generateAndAccept(window, inward * size / 10, kPocketDepth, inward * size / 10);
    ASSERT_TRUE(prompter.asked.empty()) << prompter.asked[0].text.toStdString();

    const QModelIndex part = model->topLevelIndex(contourNow());
    selectInTree(window, part);
    window.displayTabs()->setCurrentIndex(1);
    ASSERT_TRUE(window.gCodePanel()->hasProgram()) << gCodeText(window).toStdString();

    const Rs274 rs274;
    const char* const names[] = {"part.txt", "part.tap", "part.ngc"};
    QStringList programs;
    for (int dialect = 0; dialect < 3; ++dialect) {
        SCOPED_TRACE(names[dialect]);
        // The combo box chooses the dialect; its three entries are saved under the names listed
        // above, in that order.
        window.gCodePanel()->findChild<QComboBox*>()->setCurrentIndex(dialect);
        const QString fileName = folder.path(QLatin1String(names[dialect]));
        prompter.fileNames.push_back(fileName);
        buttonIn(window.gCodePanel(), QStringLiteral("Save"))->click();
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString program = QString::fromUtf8(file.readAll());
        // The saved file is the displayed program plus one final newline.
        EXPECT_EQ(program, gCodeText(window) + "\n");
        programs << program;
        if (!rs274.available()) {
            continue;
        }
        const Rs274Run run =
            rs274.run(program, QLatin1String(names[dialect]), model->toolRepository()->count());
        EXPECT_TRUE(run.accepted) << run.errors.toStdString();
        const std::set<long> depths = cuttingDepths(run);
        // The outline depth must appear among the level cuts, as -1500.
        EXPECT_EQ(depths.count(std::lround(-kOutlineDepth * 1000)), 1u);
        ASSERT_FALSE(depths.empty());
        // The set sorts ascending, so its first element is the most negative depth, which must be
        // the pocket's -2500.
        EXPECT_EQ(*depths.begin(), std::lround(-kPocketDepth * 1000)) << "nothing cut deeper";
    }
    if (!rs274.available()) {
        std::cout << rs274.missingMessage() << std::endl;
    }
    EXPECT_TRUE(prompter.asked.empty());

    prompter.fileNames.push_back(folder.path(QStringLiteral("Teil \u00fc.vnt")));
    buttonIn(window.administrationPanel(), QStringLiteral("Save"))->click();
    EXPECT_FALSE(window.administrationPanel()->isModified());

    DxfReaderAppWidget fresh;
    fresh.show();
    prompter.fileNames.push_back(folder.path(QStringLiteral("Teil \u00fc.vnt")));
    buttonIn(fresh.administrationPanel(), QStringLiteral("Load file"))->click();
    EXPECT_TRUE(prompter.asked.empty());
    // Root ids differ between documents, so both texts drop them before comparing.
    EXPECT_TRUE(withoutRootId(documentText(fresh)) == withoutRootId(documentText(window)))
        << "the loaded project differs from the saved document";

    // The same program comes out of the loaded project.
    selectInTree(fresh, fresh.administrationPanel()->model()->index(part.row(), 0));
    fresh.displayTabs()->setCurrentIndex(1);
    fresh.gCodePanel()->findChild<QComboBox*>()->setCurrentIndex(2);
    // Dialect 2 is the .ngc one, so the loaded project must give the same text as part.ngc.
    EXPECT_EQ(gCodeText(fresh) + "\n", programs[2]);
}

// Drawing a part whose blocks are placed by instances, and writing its
// program, makes copies of the blocks for a moment: they take no ids, so that
// the ids of a long session stay ones its project file can hold.
TEST(Application, RepaintingBlockInstancesTakesNoIds)
{
    const QString sample =
        QStringLiteral(DXFVANTOR_SHARED_DIR "/dxf-samples/skymakerolof--arrayed-holes.dxf");
    if (!QFile::exists(sample)) {
        GTEST_SKIP() << "the sample drawings are not there: " << sample.toStdString();
    }
    ProgramFolder folder;
    ScriptedPrompter prompter;
    DxfReaderAppWidget window;
    window.show();
    PathDataModel* model = window.administrationPanel()->model();
    importDrawing(window, prompter, sample);
    ASSERT_TRUE(prompter.asked.empty()) << prompter.asked[0].text.toStdString();

    // A tool path round the hole, cut wherever the drawing places the hole.
    const QModelIndex hole = findIndex(*model, [model](const QModelIndex& index) {
        const PathPrimitive* p = model->primitiveFromIndex(index);
        return p->type() == PrimitiveType::ARC && p->isClosed() &&
               model->nameOf(model->topLevelIndex(index)) == QStringLiteral("1-4_HOLE");
    });
    ASSERT_TRUE(hole.isValid());
    selectInTree(window, hole);
    generateAndAccept(window, 0.05, 1.0, 0.0);
    const QModelIndex drawing = findIndex(*model, [model](const QModelIndex& index) {
        return model->nameOf(index).endsWith(QStringLiteral(".dxf"));
    });
    ASSERT_TRUE(drawing.isValid());
    selectInTree(window, drawing);
    // Fourteen active placements: the one tool path is counted once for every copy the drawing's
    // arrays make of the hole.
    ASSERT_EQ(model->toolPathList()->entriesFor(model->primitiveFromIndex(drawing), true).size(),
              14);

    auto* view = window.displayPanel()->findChild<QOpenGLWidget*>();
    ASSERT_NE(view, nullptr);
    // A first frame is drawn before lastId is read, so ids taken by the initial paint do not
    // count.
    view->grabFramebuffer();
    const unsigned before = PathPrimitive::lastId();
    for (int repaint = 0; repaint < 20; ++repaint) {
        // As after any change of the document: the view walks the tree anew.
        window.displayPanel()->pathDataChanged();
        view->grabFramebuffer();
    }
    window.displayTabs()->setCurrentIndex(1);
    EXPECT_TRUE(window.gCodePanel()->hasProgram()) << gCodeText(window).toStdString();
    window.displayTabs()->setCurrentIndex(0);
    view->grabFramebuffer();
    // Neither the repaints nor generating the program, nor the final repaint, may have taken a new
    // id.
    EXPECT_EQ(PathPrimitive::lastId(), before);
}

} // namespace
