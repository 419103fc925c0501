#pragma once

#include "pathmodel/Vertex3D.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <array>
#include <memory>

class PathPrimitive;
class QIODevice;

// One line of a block, split at the first blank after its indentation. A line
// that holds only a key has an empty value. The views stay valid until the
// reader reads the next line.
struct ProjectLine
{
    QStringView key;
    // Without white space at either end: numbers, points, flags and words.
    QStringView value;
    // Exactly as written after the separating blank: names, which may begin
    // or end in white space of their own.
    QStringView text;
};

// The lines of a project file, handed out one by one with their numbers, and
// the strict reading of the values in them. Every problem raises an
// ErrorException that names the line, so that a damaged file is refused as a
// whole before anything of it reaches the document.
class ProjectFileReader
{
public:
    // UTF-8; a file that is not valid UTF-8 comes from an older version written
    // in a Windows code page and is read as Windows-1252. LF and CR LF both
    // end a line. A device that can seek is read twice, the first time only
    // to tell the encoding, through a buffer of fixed size; the whole file is
    // never held.
    explicit ProjectFileReader(const QByteArray& bytes);
    explicit ProjectFileReader(QIODevice& device);
    ~ProjectFileReader();

    ProjectFileReader(const ProjectFileReader&) = delete;
    ProjectFileReader& operator=(const ProjectFileReader&) = delete;

    bool atEnd();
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

    static bool isBlockKeyword(QStringView key);

    // The text of a name: names that occur again and again (the default
    // names of the primitives) share one copy.
    QString name(QStringView text);

    // Raised once reading has gone this deep into nested primitive blocks: no
    // drawing needs it, and it keeps a hostile file from exhausting the stack.
    static constexpr int kMaxNesting = 256;

private:
    void start(QIODevice& device);
    // The next line's bytes into line_; false at the end of the file.
    bool readLine();
    bool fill();

    std::unique_ptr<QIODevice> ownDevice_;
    QIODevice* device_ = nullptr;
    QByteArray bytes_;
    qsizetype begin_ = 0; // unread bytes are [begin_, bytes_.size())
    bool deviceDone_ = false;
    bool windows1252_ = false;
    QStringDecoder utf8_{QStringDecoder::Utf8};
    QString line_;
    std::array<QString, 16> names_;
    std::size_t nextName_ = 0;
    int next_ = 0;
    QHash<unsigned, int> ids_; // id, line that claimed it
    QHash<const PathPrimitive*, int> openingLines_;
};

// A name as written: control characters and line separators become blanks,
// so that no name can start a line of its own.
QString fileText(const QString& text);
