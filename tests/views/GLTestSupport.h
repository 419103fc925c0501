#pragma once

#include "pathmodel/ModelTestSupport.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <string>

// How long a test waits for an event before it gives up: only a hang takes
// that long. A loaded machine (a build beside ten runs of the tests) takes
// several seconds to map a window and set up its first OpenGL context, more
// than Qt's own default wait.
constexpr int kPatienceMs = 120000;

// Shows the widget and waits until the window system has mapped it.
[[nodiscard]] inline bool showExposed(QWidget& widget)
{
    widget.show();
    return QTest::qWaitForWindowExposed(&widget, kPatienceMs);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }

    // Delivers events until at least n paints have arrived since the count
    // was last set.
    [[nodiscard]] bool waitFor(int n)
    {
        return QTest::qWaitFor([&] { return count >= n; }, kPatienceMs);
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }

    int count = 0;
};

// Whether a pixel within one of (x, y), either way, has the colour, each
// channel within a small tolerance (the OpenGL colours are rounded to bytes).
inline bool colourNear(const QImage& image, int x, int y, const QColor& colour)
{
    constexpr int kTolerance = 3;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!image.valid(x + dx, y + dy)) {
                continue;
            }
            const QColor c = image.pixelColor(x + dx, y + dy);
            if (std::abs(c.red() - colour.red()) <= kTolerance &&
                std::abs(c.green() - colour.green()) <= kTolerance &&
                std::abs(c.blue() - colour.blue()) <= kTolerance) {
                return true;
            }
        }
    }
    return false;
}

inline std::string pixelText(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
           std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue());
}

inline void sendWheel(QWidget* widget, const QPointF& at, const QPoint& angleDelta)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// The colours of the view, as bytes.
const QColor kBackground(230, 230, 230);
const QColor kGridColour(255, 255, 255);
const QColor kMarkerColour(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kGeometryColour(102, 102, 255);
const QColor kDisabledColour(153, 153, 153);
const QColor kBoxColour(51, 51, 0);
