#pragma once

#include <QObject>
#include <QStringList>

#include <vector>

class QWidget;
class TypedField;

// The one place that knows the program's number fields and the texts typed
// into them that are not taken yet. A command asks it before it reads the
// values its fields feed: every typed text is then taken, or, where it cannot
// be read or lies outside its field's range, the field stays marked and the
// command refuses, naming the field. So what a field shows is the value that
// is used.
class TypedFields : public QObject
{
    Q_OBJECT

public:
    // What reads a field's value; a command asks for the uses it reads.
    enum Use : unsigned
    {
        // The tool table: the G-code program and Save of the project.
        ToolTable = 1,
        // The path generator's parameters: Generate.
        Generation = 2,
        // The G-code panel's own settings: its program.
        ProgramOutput = 4,
        // The target point of "Center on point".
        PointTarget = 8,
        AnyUse = 15,
    };

    static TypedFields& instance();

    void add(TypedField* field);
    void remove(TypedField* field);

    // Takes the typed text of every field of the window of within whose use
    // is among uses. Answers, one line each, the fields whose text cannot be
    // taken (they stay marked); empty when every value holds.
    QStringList take(const QWidget* within, unsigned uses);
    // As take, and when a field refuses, tells the user which and why (in a
    // warning over command) and answers false.
    bool settle(QWidget* command, unsigned uses);
    // What a command that refuses says, with the lines of take.
    static QString refusalText(const QStringList& problems);

    // For the fields: a field was marked or its mark was taken away.
    void announceMarks() { emit marksChanged(); }

signals:
    // A field's mark came or went: views that show what the values give
    // show it anew.
    void marksChanged();

private:
    std::vector<TypedField*> fields_;
};
