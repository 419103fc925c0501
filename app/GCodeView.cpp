/*
 * Shows a large text by keeping an index of where each line starts and laying out only the lines
 * inside the viewport. setText builds that index, finds the line with the most characters and
 * measures it to set the horizontal range; painting widens the range when a wider line is drawn.
 * The vertical scroll bar counts lines rather than pixels, so its value is the first line shown.
 * The mouse and key handlers move two text positions, anchor and cursor, and painting, copying and
 * the selected text all read the span between them.
 */
#include "app/GCodeView.h"

#include "app/GCodeFile.h"
#include "pathmodel/HugePages.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The space around the text, as a text edit leaves it.
constexpr int kMargin = 4;

} // namespace

GCodeView::GCodeView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    horizontalScrollBar()->setSingleStep(20);
    setText(QString());
}

GCodeView::~GCodeView() = default;

void GCodeView::setText(const QString& text)
{
    // Normalised first, so every line break in text_ is a single line feed, and the index below
    // needs to look for only that one character.
    text_ = plainTextAsShown(text);
    const auto* begin = reinterpret_cast<const char16_t*>(text_.utf16());
    const char16_t* end = begin + text_.size();
    // Counting the feeds first sizes the index exactly: a text with n feeds has n + 1 lines.
    const auto feeds = static_cast<std::size_t>(std::count(begin, end, u'\n'));
    lineStarts_.clear();
    // The room of a much longer text before is given back.
    if (lineStarts_.capacity() > 2 * (feeds + 1)) {
        // Swapping with an empty vector frees the storage, which clear keeps. A capacity up to
        // twice what is needed is kept, to avoid reallocating for texts of similar size.
        std::vector<qsizetype>().swap(lineStarts_);
    }
    lineStarts_.reserve(feeds + 1);
    HugePages::advise(lineStarts_.data(), lineStarts_.capacity() * sizeof(qsizetype));
    lineStarts_.push_back(0);
    longestLine_ = 0;
    // Starts below zero so that even an empty first line counts as the longest, which leaves
    // longestLine_ a valid index.
    qsizetype longest = -1;
    const QStringView all(text_);
    qsizetype start = 0;
    for (;;) {
        const qsizetype feed = all.indexOf(u'\n', start);
        const qsizetype length = (feed < 0 ? all.size() : feed) - start;
        if (length > longest) {
            longest = length;
            // The start of the line just measured was pushed before it was measured, so
            // lineCount() - 1 is that line's index.
            longestLine_ = lineCount() - 1;
        }
        if (feed < 0) {
            break;
        }
        start = feed + 1;
        lineStarts_.push_back(start);
    }

    QTextLayout layout;
    // Only the longest line is measured here. A line with fewer but wider characters widens the
    // range later, when it is painted.
    layOut(layout, longestLine_);
    widest_ = static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth()));
    anchor_ = cursor_ = 0;
    selecting_ = false;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit textChanged();
}

QStringView GCodeView::line(qsizetype index) const
{
    const qsizetype start = lineStart(index);
    // A line ends one position before the next line's start, which leaves its feed out; the last
    // line runs to the end of the text.
    const qsizetype end = index + 1 < lineCount() ? lineStart(index + 1) - 1 : text_.size();
    return QStringView(text_).mid(start, end - start);
}

qsizetype GCodeView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

qsizetype GCodeView::lineOf(qsizetype position) const
{
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    return static_cast<qsizetype>(after - lineStarts_.begin()) - 1;
}

int GCodeView::lineHeight() const
{
    // Never zero, because visibleLines and positionAt divide by it.
    return std::max(1, QFontMetrics(font()).lineSpacing());
}

int GCodeView::visibleLines() const
{
    // At least one line, so a viewport shorter than its margins still pages by a whole line.
    return std::max(1, (viewport()->height() - 2 * kMargin) / lineHeight());
}

void GCodeView::layOut(QTextLayout& layout, qsizetype index) const
{
    layout.setText(line(index).toString());
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLeadingIncluded(true);
    textLine.setPosition(QPointF(0, 0));
    layout.endLayout();
}

void GCodeView::updateScrollBars()
{
    const int lines = visibleLines();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(
        0, static_cast<int>(std::min<qsizetype>(std::max<qsizetype>(0, lineCount() - lines),
                                                std::numeric_limits<int>::max())));
    vertical->setPageStep(lines);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    const int room = viewport()->width();
    // The range is the part of the widest line, margins included, that does not fit. A width of
    // 500 in a 400-pixel viewport with margins of 4 gives 0 to 108.
    horizontal->setRange(0, std::max(0, widest_ + 2 * kMargin - room));
    horizontal->setPageStep(room);
}

void GCodeView::widenTo(int width)
{
    // The width only grows, so scrolling back to narrower lines keeps the range; setText and a
    // font change set it anew.
    if (width > widest_) {
        widest_ = width;
        updateScrollBars();
    }
}

void GCodeView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int height = lineHeight();
    const qsizetype first = firstVisibleLine();
    const qsizetype last =
        std::min(lineCount(), first + (viewport()->height() - kMargin) / height + 2);
    const qsizetype selectionStart = std::min(anchor_, cursor_);
    const qsizetype selectionEnd = std::max(anchor_, cursor_);
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    int widest = 0;
    for (qsizetype index = first; index < last; ++index) {
        QTextLayout layout;
        layOut(layout, index);
        QList<QTextLayout::FormatRange> selections;
        const qsizetype start = lineStart(index);
        const qsizetype end = start + line(index).size();
        // Only a line that meets a non-empty selection gets a format range. A selection that
        // starts at a line's feed still counts, so the mark for that line's end is painted.
        if (selectionStart < selectionEnd && selectionStart <= end && selectionEnd > start) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(std::max(selectionStart, start) - start);
            // Text positions become offsets within the line and are clamped to it, with the feed
            // left out.
            range.length = static_cast<int>(std::min(selectionEnd, end) - start) - range.start;
            range.format.setBackground(colours.brush(QPalette::Highlight));
            range.format.setForeground(colours.brush(QPalette::HighlightedText));
            selections.append(range);
            // A selected line end shows as a little room behind the line.
            if (selectionEnd > end && index + 1 < lineCount()) {
                const qreal x =
                    kMargin - horizontalScrollBar()->value() + layout.lineAt(0).naturalTextWidth();
                painter.fillRect(QRectF(x, kMargin + (index - first) * height,
                                        QFontMetrics(font()).averageCharWidth(), height),
                                 colours.brush(QPalette::Highlight));
            }
        }
        layout.draw(&painter,
                    QPointF(kMargin - horizontalScrollBar()->value(),
                            kMargin + static_cast<qreal>(index - first) * height),
                    selections);
        // The widths of the drawn lines are collected and passed to widenTo only after the painter
        // has ended, so the scroll bars do not change during painting.
        widest = std::max(widest, static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth())));
    }
    painter.end();
    widenTo(widest);
}

void GCodeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void GCodeView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new font changes every width, so the longest line is measured again and replaces the
    // widest width seen so far, which may make the range shrink.
    if (event->type() == QEvent::FontChange) {
        QTextLayout layout;
        layOut(layout, longestLine_);
        widest_ = static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth()));
        updateScrollBars();
        viewport()->update();
    }
}

qsizetype GCodeView::positionAt(const QPoint& point) const
{
    // Above the view is the line before the first one shown.
    const int row = point.y() < 0 ? -1 : std::max(0, point.y() - kMargin) / lineHeight();
    // Clamped to the existing lines, so a point below the last line gives the last line.
    const qsizetype index = std::clamp<qsizetype>(firstVisibleLine() + row, 0, lineCount() - 1);
    QTextLayout layout;
    layOut(layout, index);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    // xToCursor picks the cursor position nearest to x within the line, so a point past the line's
    // end gives the end of the line.
    return lineStart(index) + layout.lineAt(0).xToCursor(x);
}

QString GCodeView::selectedText() const
{
    const qsizetype start = std::min(anchor_, cursor_);
    return text_.mid(start, std::max(anchor_, cursor_) - start);
}

void GCodeView::selectAll()
{
    anchor_ = 0;
    cursor_ = text_.size();
    viewport()->update();
}

void GCodeView::copy() const
{
    if (anchor_ != cursor_) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

void GCodeView::keyPressEvent(QKeyEvent* event)
{
    // Only copy, select all and the start-of-document and end-of-document keys are handled here.
    // Every other key, including the arrows and paging keys, goes to the scroll area.
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::MoveToStartOfDocument) {
        // These two move only the view; the selection stays where it is.
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event == QKeySequence::MoveToEndOfDocument) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void GCodeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    cursor_ = positionAt(event->position().toPoint());
    // With Shift held, the selection extends from the kept anchor; a plain click collapses the
    // selection at the cursor.
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        anchor_ = cursor_;
    }
    selecting_ = true;
    viewport()->update();
}

void GCodeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Dragged past the top or the bottom, the view follows line by line.
    const QPoint point = event->position().toPoint();
    if (point.y() < 0) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (point.y() > viewport()->height()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    cursor_ = positionAt(point);
    viewport()->update();
}

void GCodeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !selecting_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    selecting_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // On release, a non-empty selection is also put on the selection clipboard, on platforms that
    // have one.
    if (anchor_ != cursor_ && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void GCodeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // A word of G-code ("X12.5000", "#30=0") runs from blank to blank.
    const qsizetype position = positionAt(event->position().toPoint());
    const qsizetype index = lineOf(position);
    const QStringView text = line(index);
    qsizetype start = position - lineStart(index);
    qsizetype end = start;
    // Grows both ways from the clicked position over characters that are not blanks; a click
    // between two blanks selects nothing.
    while (start > 0 && !text.at(start - 1).isSpace()) {
        --start;
    }
    while (end < text.size() && !text.at(end).isSpace()) {
        ++end;
    }
    anchor_ = lineStart(index) + start;
    cursor_ = lineStart(index) + end;
    // selecting_ stays false, so moving the mouse before releasing the button leaves the word
    // selected.
    selecting_ = false;
    viewport()->update();
}
