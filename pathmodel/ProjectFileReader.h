#pragma once

#include "pathmodel/Vertex3D.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class PathPrimitive;

// One line of a block, split at the first blank after its indentation. A line
// that holds only a key has an empty value.
struct ProjectLine
{
    QString key;
    // Without white space at either end: numbers, points, flags and words.
    QString value;
    // Exactly as written after the separating blank: names, which may begin
    // or end in white space of their own.
    QString text;
};

// The lines of a project file, handed out one by one with their numbers, and
// the strict reading of the values in them. Every problem raises an
// ErrorException that names the line, so that a damaged file is refused as a
// whole before anything of it reaches the document.
class ProjectFileReader
{
public:
    // UTF-8; bytes that are not valid UTF-8 come from an older file written in
    // a Windows code page and are read as Windows-1252. LF and CR LF both end
    // a line.
    explicit ProjectFileReader(const QByteArray& bytes);

    bool atEnd() const { return next_ >= lines_.size(); }
    // The next line as it stands in the file, without its line end.
    QString nextLine();
    // The number of the line handed out last, counted from 1.
    int lineNumber() const { return next_; }

    // The next line inside the block named block. The end of the file and an
    // empty line both end a block before its closing line.
    ProjectLine nextBlockLine(const QString& block);
    // Passes over a line that block's reader does not use. A line that opens
    // or closes some other block fails: the nesting is broken.
    void passOver(const ProjectLine& line, const QString& block) const;

    // Values. An empty value reads as 0; any other text that is not a finite
    // number fails.
    double real(const ProjectLine& line) const;
    int integer(const ProjectLine& line) const;
    unsigned id(const ProjectLine& line) const;
    Vertex3D point(const ProjectLine& line) const;
    static bool flag(const ProjectLine& line) { return line.value == QLatin1String("YES"); }

    // Both raise naming a line: fail the one handed out last, failAt the given one.
    [[noreturn]] void fail(const QString& problem) const;
    [[noreturn]] static void failAt(const QString& problem, int line);

    // Ids must be unique within a document: the tool-path lists name their
    // tool paths by them. claimId fails for an id claimed before;
    // forgetIds starts a new document.
    void claimId(unsigned id);
    void forgetIds()
    {
        ids_.clear();
        openingLines_.clear();
    }
    unsigned highestId() const;
    // Every id claimed since forgetIds, with the line that claimed it.
    const QHash<unsigned, int>& claimedIds() const { return ids_; }

    // Where each primitive read since forgetIds opens, for the checks of the
    // whole tree that follow its reading.
    void noteOpening(const PathPrimitive* primitive, int line)
    {
        openingLines_.insert(primitive, line);
    }
    int openingLine(const PathPrimitive* primitive) const { return openingLines_.value(primitive); }

    static bool isBlockKeyword(const QString& key);

    // Raised once reading has gone this deep into nested primitive blocks: no
    // drawing needs it, and it keeps a hostile file from exhausting the stack.
    static constexpr int kMaxNesting = 256;

private:
    QStringList lines_;
    int next_ = 0;
    QHash<unsigned, int> ids_; // id, line that claimed it
    QHash<const PathPrimitive*, int> openingLines_;
};

// A name as written: control characters and line separators become blanks,
// so that no name can start a line of its own.
QString fileText(const QString& text);
