#pragma once

#include "pathmodel/ClaimedIds.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/Vertex3D.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QIODevice;

// One line of a block, split at the first blank after its indentation, in
// UTF-8 whatever the file's encoding. A line that holds only a key has an
// empty value. The views stay valid until the reader reads the next line.
struct ProjectLine
{
    std::string_view key;
    // Without white space at either end: numbers, points, flags and words.
    std::string_view value;
    // Exactly as written after the separating blank: names, which may begin
    // or end in white space of their own.
    std::string_view text;
};

// Where a primitive tree of a project file stands: enough to read the claims
// of its ids again.
struct TreeOrigin
{
    // The line "PATHPRIMITIVE BEGIN" that opens it, counted from 1.
    int line = 0;
    bool windows1252 = false;
};

// The lines of a project file, handed out one by one with their numbers, and
// the strict reading of the values in them. Every problem raises an
// ErrorException that names the line, so that a damaged file is refused as a
// whole before anything of it reaches the document.
//
// Lines are split and their values read as the bytes they are: only names,
// lines beyond ASCII and the texts of error messages are decoded.
class ProjectFileReader
{
public:
    // UTF-8; a file that is not valid UTF-8 comes from an older version written
    // in a Windows code page and is read as Windows-1252. LF and CR LF both
    // end a line. A device that can seek is read as it streams by, through a
    // buffer of fixed size, and taken for UTF-8 until a byte says otherwise:
    // then reading raises NotUtf8, and the reader of the file starts again
    // from restartAsWindows1252. The whole file is never held.
    explicit ProjectFileReader(const QByteArray& bytes);
    explicit ProjectFileReader(QIODevice& device);
    ~ProjectFileReader();

    ProjectFileReader(const ProjectFileReader&) = delete;
    ProjectFileReader& operator=(const ProjectFileReader&) = delete;

    struct NotUtf8
    {
    };
    // Whether the file is still taken for UTF-8 once the rest of it is read:
    // what was read so far stands only then.
    bool restIsUtf8();
    // Back to the start of the file, to read it all again as Windows-1252.
    void restartAsWindows1252();

    bool atEnd();
    // The next line as it stands in the file, without its line end.
    QString nextLine();
    // The number of the line handed out last, counted from 1.
    int lineNumber() const { return next_; }

    // The next line inside the block named block. The end of the file and an
    // empty line both end a block before its closing line.
    ProjectLine nextBlockLine(std::string_view block);
    // Passes over a line that block's reader does not use. A line that opens
    // or closes some other block fails: the nesting is broken.
    void passOver(const ProjectLine& line, std::string_view block) const;

    // Values. An empty value reads as 0; any other text that is not a finite
    // number fails.
    double real(const ProjectLine& line) const;
    int integer(const ProjectLine& line) const;
    unsigned id(const ProjectLine& line) const;
    Vertex3D point(const ProjectLine& line) const;
    static bool flag(const ProjectLine& line) { return line.value == "YES"; }

    // Both raise naming a line: fail the one handed out last, failAt the given one.
    [[noreturn]] void fail(const QString& problem) const;
    [[noreturn]] static void failAt(const QString& problem, int line);

    // Ids must be unique within a document: the tool-path lists name their
    // tool paths by them. startTree starts a new document at the line read
    // last; claimId fails for an id claimed before in it, naming the line
    // that claimed it first.
    void startTree();
    void claimId(unsigned id);
    const TreeOrigin& treeOrigin() const { return tree_; }
    unsigned highestClaimedId() const { return ids_.highest(); }
    // Hands over every id claimed since startTree and forgets them.
    ClaimedIds takeClaimedIds();
    // The primitives of the document whose blocks have no ID line, in the
    // order their blocks close: they are given ids once every id of the file
    // is known. Only the reader of the tree that holds them uses them.
    void addUnnumbered(PathPrimitive* primitive) { unnumbered_.push_back(primitive); }
    std::vector<PathPrimitive*> takeUnnumbered();

    // The whole text, when the reader holds it (given as bytes, or from a
    // device that cannot seek); empty when it reads a device as it streams by.
    const QByteArray& heldText() const { return held_; }
    // The line where the tree at origin claims id first, 0 when it does not,
    // read again from text or from device, at the start of the file. The
    // lines of the claims are not kept while reading: only the rare error
    // names one.
    static int lineClaiming(const QByteArray& text, const TreeOrigin& origin, unsigned id);
    static int lineClaiming(QIODevice& device, const TreeOrigin& origin, unsigned id);

    // A part of the document that a collection does not take: it has no
    // extent and is neither a point nor a waypoint.
    static bool lacksExtent(const PathPrimitive& part);
    // The line where the block of primitive opens, in the tree read last,
    // whose root is root. Read again from the file: the lines of the blocks
    // are not kept while reading, as only the checks of a whole tree that
    // fail name one.
    int openingLine(const PathPrimitive& root, const PathPrimitive& primitive);

    static bool isBlockKeyword(std::string_view key);

    // The text of a line's part.
    static QString text(std::string_view utf8);
    // "key value", for the messages that quote a line.
    static QString keyAndValue(const ProjectLine& line);
    // The text of a name: names that occur again and again (the default
    // names of the primitives) share one copy.
    QString name(std::string_view utf8);

    // Raised once reading has gone this deep into nested primitive blocks: no
    // drawing needs it, and it keeps a hostile file from exhausting the stack.
    static constexpr int kMaxNesting = kMaxTreeDepth;

private:
    void forgetIds();
    // Answers what find answers of a reader of its own that reads the file
    // again from its start, in this one's encoding; this one goes on from
    // where it stands.
    template <typename Find> int readAgain(Find find);
    // What find answers of this reader, read in the given encoding; 0 when
    // the file no longer reads as it did, changed meanwhile: a line that a
    // message names is not worth an error of its own.
    template <typename Find> int answer(bool windows1252, Find find);
    // lineClaiming of this reader, from the start of the file.
    int firstClaim(const TreeOrigin& origin, unsigned id);
    // Reads up to the line that opens the tree at origin; false if there is
    // none.
    bool skipTo(const TreeOrigin& origin);
    // Reads the lines of the tree at origin up to the line before before, and
    // answers the first that claims id, 0 for none.
    int findClaim(const TreeOrigin& origin, unsigned id, int before);
    // The line that opens the block of the tree at origin that opens after
    // blocksBefore others of the tree, 0 for none.
    int findOpening(const TreeOrigin& origin, std::size_t blocksBefore);
    // The next line's bytes, without the line end, into line_; false at the
    // end of the file.
    bool readLine();
    bool fill();
    void hold(const QByteArray& bytes);
    // Whether the bytes that follow those checked so far keep the file UTF-8;
    // ascii tells whether they are all ASCII.
    bool stillUtf8(const char* p, qsizetype n, bool ascii);
    // The line as text, decoded from the file's encoding.
    QString decodedLine() const;
    // A line beyond ASCII is split as text and its parts encoded again.
    ProjectLine splitDecodedLine();

    QIODevice* device_ = nullptr;
    qint64 start_ = 0;
    // The whole text, when it was given or its device cannot seek.
    QByteArray held_;
    // The piece of the file at hand when reading from a device.
    std::vector<char> buffer_;
    const char* data_ = "";
    qsizetype size_ = 0;
    qsizetype begin_ = 0; // unread bytes are [begin_, size_)
    bool deviceDone_ = false;
    bool windows1252_ = false;
    // Whether every byte has been checked for the encoding.
    bool encodingKnown_ = false;
    QStringDecoder utf8Check_{QStringDecoder::Utf8};
    QString utf8Sink_;
    bool utf8Pending_ = false; // the last byte checked may start a sequence
    // Whether the bytes held hold nothing beyond ASCII; then no line needs a
    // look of its own.
    bool bytesAscii_ = true;
    std::string_view line_;
    bool lineAscii_ = true;
    // Whether a line that holds anything has been read.
    bool started_ = false;
    std::array<std::string, 3> splitParts_;
    std::array<std::pair<std::string, QString>, 16> names_;
    std::size_t nextName_ = 0;
    int next_ = 0;
    ClaimedIds ids_;
    std::vector<PathPrimitive*> unnumbered_;
    TreeOrigin tree_;
};

// A name as written: control characters and line separators become blanks,
// so that no name can start a line of its own.
QString fileText(const QString& text);
