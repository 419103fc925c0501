#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QStringView>

#include <vector>

class QTextLayout;

// The read-only view of the G-code panel. A program runs to millions of
// lines, and a text edit builds a block of its document for every one of
// them before it shows the first (seconds, and hundreds of megabytes, for a
// program of tens of megabytes). This view keeps the text as it is given,
// finds where its lines start, and lays out only the lines it shows. Lines
// are selected with the mouse, or all at once with the keyboard, and copied.
class GCodeView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit GCodeView(QWidget* parent = nullptr);
    ~GCodeView() override;

    // Shows the text from its first line, nothing selected. The text is
    // shared, not copied; it is shown as a plain-text edit shows it
    // (plainTextAsShown).
    void setText(const QString& text);
    // The text as shown, its lines ended by line feeds.
    const QString& text() const { return text_; }

    // A text without line feeds is one line, and a line feed at its end
    // begins an empty last line, as in a text edit.
    qsizetype lineCount() const { return static_cast<qsizetype>(lineStarts_.size()); }
    QStringView line(qsizetype index) const;
    // The line shown at the top.
    qsizetype firstVisibleLine() const;

    QString selectedText() const;
    void selectAll();
    // Puts the selected text on the clipboard; nothing when none is selected.
    void copy() const;

signals:
    void textChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    qsizetype lineStart(qsizetype index) const
    {
        return lineStarts_[static_cast<std::size_t>(index)];
    }
    qsizetype lineOf(qsizetype position) const;
    int lineHeight() const;
    int visibleLines() const;
    // One line laid out in the view's font.
    void layOut(QTextLayout& layout, qsizetype index) const;
    // The text position nearest to a point of the viewport.
    qsizetype positionAt(const QPoint& point) const;
    void updateScrollBars();
    // The horizontal range grows as wider lines come into view.
    void widenTo(int width);

    QString text_;
    std::vector<qsizetype> lineStarts_;
    // The line of the most characters, taken as the widest until wider ones
    // are shown.
    qsizetype longestLine_ = 0;
    int widest_ = 0;
    // The selection runs between these text positions, in either order.
    qsizetype anchor_ = 0;
    qsizetype cursor_ = 0;
    bool selecting_ = false;
};
