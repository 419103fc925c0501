#include "WindowTestSupport.h"

#include "pathmodel/ToolRepository.h"
#include "support/Rs274.h"

#include <QComboBox>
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
    Vertex3D here(0, 0, 0);
    for (const Canon& call : run.calls) {
        TracedMove move;
        if (!tracedMove(call, here, move)) {
            continue;
        }
        if (!move.rapid && std::fabs(move.from.z() - move.to.z()) < 1e-6) {
            depths.insert(std::lround(move.to.z() * 1000));
        }
        here = move.to;
    }
    return depths;
}

// The document's text without the root's id, which each document gets anew.
QString withoutRootId(QString text)
{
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
    ASSERT_TRUE(prompter.asked.empty()) << prompter.asked[0].text.toStdString();
    ASSERT_GE(model->rowCount(), 1);

    const QModelIndex contour = findIndex(*model, [model](const QModelIndex& index) {
        const PathPrimitive* p = model->primitiveFromIndex(index);
        return p->isChain() && p->isClosed();
    });
    ASSERT_TRUE(contour.isValid()) << "the drawing has no closed contour";
    const BoundingBox box = model->boundingBoxOf(contour);
    const double size = std::min(box.max().x() - box.min().x(), box.max().y() - box.min().y());
    ASSERT_GT(size, 0);
    const unsigned contourId = model->primitiveFromIndex(contour)->id();
    auto contourNow = [&] {
        return findIndex(*model, [&](const QModelIndex& index) {
            return model->primitiveFromIndex(index)->id() == contourId;
        });
    };

    const double inward = inwardSign(*model->primitiveFromIndex(contour));
    selectInTree(window, contour);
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
        window.gCodePanel()->findChild<QComboBox*>()->setCurrentIndex(dialect);
        const QString fileName = folder.path(QLatin1String(names[dialect]));
        prompter.fileNames.push_back(fileName);
        buttonIn(window.gCodePanel(), QStringLiteral("Save"))->click();
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString program = QString::fromUtf8(file.readAll());
        EXPECT_EQ(program, gCodeText(window) + "\n");
        programs << program;
        if (!rs274.available()) {
            continue;
        }
        const Rs274Run run =
            rs274.run(program, QLatin1String(names[dialect]), model->toolRepository()->count());
        EXPECT_TRUE(run.accepted) << run.errors.toStdString();
        const std::set<long> depths = cuttingDepths(run);
        EXPECT_EQ(depths.count(std::lround(-kOutlineDepth * 1000)), 1u);
        ASSERT_FALSE(depths.empty());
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
    EXPECT_TRUE(withoutRootId(documentText(fresh)) == withoutRootId(documentText(window)))
        << "the loaded project differs from the saved document";

    // The same program comes out of the loaded project.
    selectInTree(fresh, fresh.administrationPanel()->model()->index(part.row(), 0));
    fresh.displayTabs()->setCurrentIndex(1);
    fresh.gCodePanel()->findChild<QComboBox*>()->setCurrentIndex(2);
    EXPECT_EQ(gCodeText(fresh) + "\n", programs[2]);
}

} // namespace
