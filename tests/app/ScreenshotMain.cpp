// Takes the README's picture of the main window: the real window, driven as a
// user would drive it (import a drawing, pick a closed contour, generate an
// outline and a pocket, accept), then grabbed into an image file.
//
// Usage: dxfvantor_screenshot <drawing.dxf> <image.png>

#include "WindowTestSupport.h"

#include "app/IconsFolder.h"
#include "views/GraphicDisplayControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>

namespace {

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

double smallerSide(const BoundingBox& box)
{
    return std::min(box.max().x() - box.min().x(), box.max().y() - box.min().y());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <drawing.dxf> <image.png>\n", argv[0]);
        return 2;
    }
    const QString drawing = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString image = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();

    ProgramFolder folder;
    QFile::copy(QStringLiteral(DXFVANTOR_SOURCE_DIR "/icons/atomic_gear.bmp"),
                folder.path(QStringLiteral("icons/atomic_gear.bmp")));
    ScriptedPrompter prompter;
    DxfReaderAppWidget window;
    window.resize(1280, 820);
    window.show();
    settle(300);

    importDrawing(window, prompter, drawing);
    PathDataModel* model = window.administrationPanel()->model();
    // The largest closed contour gets an outline, and a pocket inside it.
    QModelIndex contour;
    double largest = 0;
    findIndex(*model, [&](const QModelIndex& index) {
        const PathPrimitive* p = model->primitiveFromIndex(index);
        if (p->isChain() && p->isClosed() && smallerSide(model->boundingBoxOf(index)) > largest) {
            largest = smallerSide(model->boundingBoxOf(index));
            contour = index;
        }
        return false;
    });
    if (!contour.isValid() || !prompter.asked.empty()) {
        std::fprintf(stderr, "%s: no closed contour could be read from the drawing\n", argv[0]);
        return 1;
    }
    const unsigned id = model->primitiveFromIndex(contour)->id();
    auto contourNow = [&] {
        return findIndex(*model, [&](const QModelIndex& index) {
            return model->primitiveFromIndex(index)->id() == id;
        });
    };
    const double inward = inwardSign(*model->primitiveFromIndex(contour));
    selectInTree(window, contour);
    generateAndAccept(window, -inward * largest / 40, 2.0, 0.0);
    selectInTree(window, contourNow());
    generateAndAccept(window, inward * largest / 25, 3.0, inward * largest / 25);
    for (const ScriptedPrompter::Asked& asked : prompter.asked) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(asked.title), qPrintable(asked.text));
    }
    // With the contour selected the view shows the whole part in its own
    // colours and only the contour in the selection's red.
    selectInTree(window, contourNow());
    buttonIn(window.displayPanel(), QStringLiteral("Show All"))->click();
    settle(1000);

    // The screen's own pixels, as the user sees them: grabbing the widget
    // renders the OpenGL view once more into an image of its own, which under
    // Xvfb showed the grid as uneven stripes.
    if (!window.screen()->grabWindow(window.winId()).save(image)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
