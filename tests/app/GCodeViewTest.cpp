#include "app/GCodeView.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// "N<i> G1 X<x> Y<y>" for lines first to first + count - 1, each ended by a
// line feed.
QString program(int first, int count)
{
    QString text;
    for (int i = first; i < first + count; ++i) {
        text += QStringLiteral("N%1 G1 X%2 Y%3\n").arg(i).arg(i * 0.25, 0, 'f', 4).arg(-i);
    }
    return text;
}

// The centre of the given row of the view's lines (0 the first shown), at
// x pixels from the viewport's left edge.
QPoint pointOnRow(const GCodeView& view, int row, int x)
{
    const int height = QFontMetrics(view.font()).lineSpacing();
    return QPoint(x, 4 + row * height + height / 2);
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(point), target->mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

} // namespace

// The view shows, line for line, what a plain-text edit shows of the same text.
TEST(GCodeView, HoldsTheLinesATextEditShows)
{
    const QString texts[] = {
        QStringLiteral("G0 X1  Y2  \nM30\n"),
        QStringLiteral("a\r\nb\rc\r\r\nd\r"),
        QStringLiteral("\r\n\n\r"),
        QString::fromUtf16(u"(line\u2028separator)\n(paragraph\u2029separator)\n"),
        QString::fromUtf16(u"(no\u00A0break)\t(tab)\n(\u00E4\u20AC\U0001F600)"),
        QStringLiteral("no line feed"),
        QString(),
    };
    GCodeView view;
    QPlainTextEdit edit;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        view.setText(text);
        edit.setPlainText(text);
        EXPECT_EQ(view.text(), edit.toPlainText());
        // Each line the edit shows, a line separator inside a block too.
        const QStringList shown = edit.toPlainText().split(QLatin1Char('\n'));
        ASSERT_EQ(view.lineCount(), shown.size());
        for (int i = 0; i < view.lineCount(); ++i) {
            EXPECT_EQ(view.line(i).toString(), shown.at(i));
        }
    }
}

// Scrolled down, the view shows its lines exactly as a view whose text begins
// with them shows them at the top.
TEST(GCodeView, ShowsTheLinesScrolledToAsIfTheyCameFirst)
{
    GCodeView whole;
    GCodeView rest;
    whole.setText(program(0, 3000));
    rest.setText(program(2000, 1000));
    for (GCodeView* view : {&whole, &rest}) {
        view->resize(600, 300);
        view->show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&whole));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rest));
    const QImage top = whole.viewport()->grab().toImage();

    whole.verticalScrollBar()->setValue(2000);
    EXPECT_EQ(whole.firstVisibleLine(), 2000);
    const QImage scrolled = whole.viewport()->grab().toImage();
    EXPECT_EQ(scrolled, rest.viewport()->grab().toImage());
    EXPECT_NE(scrolled, top);
    // Text is drawn: the text colour is there, and not only the background.
    EXPECT_GT(pixelsOf(scrolled, whole.palette().color(QPalette::Text)), 100);
}

TEST(GCodeView, ScrollsFromTheFirstToTheLastLineByKeyboard)
{
    GCodeView view;
    view.setText(program(0, 5000));
    view.resize(600, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    const QScrollBar* bar = view.verticalScrollBar();
    EXPECT_EQ(view.firstVisibleLine(), bar->maximum());
    // The last line, empty after the last line feed, is the last one shown.
    EXPECT_EQ(view.firstVisibleLine() + bar->pageStep(), view.lineCount());
    EXPECT_EQ(view.line(view.lineCount() - 2), QStringLiteral("N4999 G1 X1249.7500 Y-4999"));
    QTest::keyClick(&view, Qt::Key_PageUp);
    EXPECT_EQ(view.firstVisibleLine(), bar->maximum() - bar->pageStep());
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.firstVisibleLine(), 0);

    // A new text starts again from its first line.
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    view.setText(program(0, 5000));
    EXPECT_EQ(view.firstVisibleLine(), 0);
}

TEST(GCodeView, SelectsWithTheMouseAndCopiesTheSelection)
{
    GCodeView view;
    view.setText(QStringLiteral("G0 X1\nG1 X2 Y3\nM30\n"));
    view.resize(600, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage plain = view.viewport()->grab().toImage();

    // From the start of the second line to past the end of the third.
    QWidget* area = view.viewport();
    sendMouse(area, QEvent::MouseButtonPress, pointOnRow(view, 1, 0), Qt::LeftButton);
    sendMouse(area, QEvent::MouseMove, pointOnRow(view, 2, 500), Qt::LeftButton);
    sendMouse(area, QEvent::MouseButtonRelease, pointOnRow(view, 2, 500), Qt::NoButton);
    EXPECT_EQ(view.selectedText(), QStringLiteral("G1 X2 Y3\nM30"));
    const QImage selected = view.viewport()->grab().toImage();
    EXPECT_GT(pixelsOf(selected, view.palette().color(QPalette::Highlight)), 100);
    EXPECT_EQ(pixelsOf(plain, view.palette().color(QPalette::Highlight)), 0);

    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("G1 X2 Y3\nM30"));

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), view.text());

    // A double click takes one word of G-code.
    const int x = QFontMetrics(view.font()).horizontalAdvance(QStringLiteral("G1 X"));
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, pointOnRow(view, 1, 4 + x));
    EXPECT_EQ(view.selectedText(), QStringLiteral("X2"));

    // A new text comes with nothing selected.
    view.setText(QStringLiteral("M30\n"));
    EXPECT_EQ(view.selectedText(), QString());
}

// Dragged below the view, the selection goes on into the lines that scroll in.
TEST(GCodeView, ADragPastTheBottomScrollsOn)
{
    GCodeView view;
    view.setText(program(0, 1000));
    view.resize(600, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget* area = view.viewport();
    sendMouse(area, QEvent::MouseButtonPress, pointOnRow(view, 0, 0), Qt::LeftButton);
    for (int i = 0; i < 30; ++i) {
        sendMouse(area, QEvent::MouseMove, QPoint(0, area->height() + 5), Qt::LeftButton);
    }
    sendMouse(area, QEvent::MouseButtonRelease, QPoint(0, area->height() + 5), Qt::NoButton);
    EXPECT_EQ(view.firstVisibleLine(), 30);
    EXPECT_TRUE(view.selectedText().startsWith(QStringLiteral("N0 G1")));
    // Down to the last line shown, at least.
    const int lastShown = 29 + view.verticalScrollBar()->pageStep();
    EXPECT_TRUE(view.selectedText().contains(QStringLiteral("\nN%1 G1").arg(lastShown)));
}
