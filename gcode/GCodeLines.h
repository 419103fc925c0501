#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <vector>

// The lines of a program, or of one part of it, kept as text with every line
// followed by a line feed. The text grows in blocks that are never moved, and
// the program is put together once, into a string of its final size.
class GCodeLines
{
public:
    void append(QStringView line);
    void append(const QStringList& lines);
    // All lines of other, after these.
    void append(const GCodeLines& other);
    // Empties the list.
    void clear();

    qsizetype count() const { return static_cast<qsizetype>(ends_.size()); }
    bool isEmpty() const { return ends_.empty(); }

    // The text of the lists one after another, which are emptied. With
    // labelled set every line gets the label "N<number>   " in front; the
    // numbers count up from lineNumber, which passes every line either way.
    static QString take(std::initializer_list<GCodeLines*> lists, int& lineNumber, bool labelled);

private:
    QString& room(qsizetype length);

    std::vector<QString> blocks_;
    qsizetype size_ = 0;
    // Where each line's feed ends, counted over all blocks.
    std::vector<qsizetype> ends_;
};
