#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

// The lines of a program, or of one part of it, kept as one text with every
// line followed by a line feed. A line holds no line feed of its own.
//
// Fresh memory is what writing a program costs most: every page is zeroed by
// the system when first touched. So the lines are written once into a text
// that grows in place, and the program takes that text over instead of
// copying it.
class GCodeLines
{
public:
    void append(QStringView line);
    void append(const QStringList& lines);
    // All lines of other, after these.
    void append(const GCodeLines& other);
    // Empties the list.
    void clear();

    qsizetype count() const { return count_; }
    bool isEmpty() const { return count_ == 0; }

    // The text of the lists one after another, which are emptied. With
    // labelled set every line gets the label "N<number>   " in front; the
    // numbers count up from lineNumber, which passes every line either way.
    static QString take(std::initializer_list<GCodeLines*> lists, int& lineNumber, bool labelled);

private:
    // Room for more characters behind the text, grown by doubling.
    void reserveFor(qsizetype more);
    static QString joined(std::initializer_list<GCodeLines*> lists);
    static QString labelled(std::initializer_list<GCodeLines*> lists, int& lineNumber);

    QString text_;
    qsizetype count_ = 0;
};
