// The messages about a damaged tree name lines that are not kept while
// reading: the line that claimed an id first, where the ID lines of the tree
// claim (a block without one takes an id after all of the file's, which no
// line claims), and the line that opens a block found wanting once the whole
// tree is read. The cases run with
// both line ends, in UTF-8 and Windows-1252, with lines enough between the
// lines that matter to span several of the reader's pieces of a file, from
// memory and from disk.

#include "ModelTestSupport.h"

#include "pathmodel/ProjectFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What the file holds beyond ASCII.
struct Encoding
{
    const char* name;
    QByteArray oSlash;  // in the root's name, near the start
    QByteArray noBreak; // indents the lines that must be split as text
    // A last line, after the tree, whose byte makes the file Windows-1252
    // only once the tree has been read.
    QByteArray lastLine;
};

const Encoding kEncodings[] = {
    {"UTF-8", "\xc3\x98", "\xc2\xa0", ""},
    {"Windows-1252", "\xd8", "\xa0", ""},
    // Read as Windows-1252, a no-break space in UTF-8 is no white space.
    {"Windows-1252 found late", "\xc3\x98", " ", "REMARK \xd8"},
};

// A project file built line by line, that tells the number of each line.
class FileLines
{
public:
    FileLines(const Encoding& encoding, bool padded) : encoding_(encoding), padded_(padded)
    {
        add("VERSION_INFO");
        add("V");
    }

    const Encoding& encoding() const { return encoding_; }

    int add(const QByteArray& line)
    {
        lines_.push_back(line);
        return static_cast<int>(lines_.size());
    }
    int open(int depth, const QByteArray& name, const char* type)
    {
        const int line = add(indent(depth) + "PATHPRIMITIVE BEGIN");
        add(indent(depth) + "NAME " + name);
        add(indent(depth) + "TYPE " + type);
        // Parts with an extent: the document takes no others.
        if (std::string(type) == "POINT") {
            add(indent(depth) + "CENTER [1,2,0]");
        } else if (std::string(type) == "LINE") {
            add(indent(depth) + "ENPOINT1 [5,0,0]");
        }
        return line;
    }
    int id(int depth, unsigned id) { return add(indent(depth) + "ID " + QByteArray::number(id)); }
    int close(int depth) { return add(indent(depth) + "PATHPRIMITIVE END"); }
    // A whole point block with an ID line; answers the line of its ID.
    int point(int depth, const QByteArray& name, unsigned id)
    {
        open(depth, name, "POINT");
        const int line = this->id(depth, id);
        close(depth);
        return line;
    }
    // Lines that no reader uses, enough to fill more than one piece of the
    // file that the reader holds at once.
    void pad(int depth)
    {
        for (int i = 0; padded_ && i < 40000; ++i) {
            add(indent(depth) + "REMARK padding line " + QByteArray::number(i));
        }
    }

    QByteArray bytes(bool crlf) const
    {
        QByteArray out;
        for (const QByteArray& line : lines_) {
            out += line + (crlf ? "\r\n" : "\n");
        }
        if (!encoding_.lastLine.isEmpty()) {
            out += encoding_.lastLine + (crlf ? "\r\n" : "\n");
        }
        return out;
    }

private:
    static QByteArray indent(int depth) { return QByteArray(depth, ' '); }

    Encoding encoding_;
    bool padded_;
    std::vector<QByteArray> lines_;
};

std::string usedTwice(unsigned id, int first, int second)
{
    return "damaged project file: the id " + std::to_string(id) + " is used twice (first at line " +
           std::to_string(first) + ") at line " + std::to_string(second) + " in file ";
}

// Each case writes its file into lines and answers the message expected.
struct DuplicateCase
{
    const char* name;
    std::string (*write)(FileLines& f);
};

const DuplicateCase kDuplicateCases[] = {
    {"IdLinesOfTwoParts",
     [](FileLines& f) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         f.id(0, 10);
         const int first = f.point(1, "a", 11);
         f.open(1, "b", "POINT");
         f.pad(1);
         const int second = f.id(1, 11);
         f.close(1);
         f.close(0);
         return usedTwice(11, first, second);
     }},
    {"RootsIdDeepDown",
     [](FileLines& f) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         const int first = f.id(0, 10);
         f.open(1, "part", "COLLECTION");
         f.id(1, 11);
         f.pad(1);
         f.open(2, "chain", "CHAIN");
         f.id(2, 12);
         f.open(3, "line", "LINE");
         const int second = f.id(3, 10);
         f.close(3);
         f.close(2);
         f.close(1);
         f.close(0);
         return usedTwice(10, first, second);
     }},
    // The ID line of a collection may follow its parts: their claims come
    // first.
    {"IdLineAfterTheParts",
     [](FileLines& f) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         f.id(0, 10);
         f.open(1, "part", "COLLECTION");
         const int first = f.point(2, "p", 12);
         f.pad(1);
         const int second = f.id(1, 12);
         f.close(1);
         f.close(0);
         return usedTwice(12, first, second);
     }},
    // Only the tree read last counts; lines that hold the id without being
    // an ID line of the tree claim nothing; an ID line indented beyond ASCII
    // is an ID line.
    {"SecondTreeOfTheFile",
     [](FileLines& f) {
         f.add("PPLIST BEGIN");
         f.add("PPL_ID BEGIN");
         f.add("PPENTRY 10");
         f.add("PPENTRY 11");
         f.add("PPL_ID END");
         f.add("PPLIST END");
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         f.id(0, 10);
         f.point(1, "earlier", 11);
         f.close(0);
         f.add("ID 11");
         f.open(0, "ROOT", "COLLECTION");
         f.id(0, 20);
         f.open(1, "ID 11", "POINT");
         f.add(" IDS 11");
         const int first = f.add(f.encoding().noBreak + " ID 11");
         f.close(1);
         f.open(1, "b", "POINT");
         f.pad(1);
         const int second = f.id(1, 11);
         f.close(1);
         f.close(0);
         return usedTwice(11, first, second);
     }},
};

enum class Source
{
    Memory,
    Disk,
};

struct Variant
{
    const Encoding* encoding;
    bool crlf;
    bool padded;
    Source source;
};

std::vector<Variant> variants()
{
    std::vector<Variant> out;
    for (const Encoding& encoding : kEncodings) {
        for (const bool crlf : {false, true}) {
            for (const bool padded : {false, true}) {
                // Held whole, the text has no pieces for the lines to span.
                for (const Source source : {Source::Memory, Source::Disk}) {
                    if (!padded || source == Source::Disk) {
                        out.push_back({&encoding, crlf, padded, source});
                    }
                }
            }
        }
    }
    return out;
}

std::string traceOf(const Variant& v)
{
    return std::string(v.encoding->name) + (v.crlf ? ", CR LF" : ", LF") +
           (v.padded ? ", padded" : "") + (v.source == Source::Disk ? ", from disk" : "");
}

class ProjectFileErrorLines : public ::testing::Test
{
protected:
    // Reads bytes as the variant does and hands the content to model.
    void load(const QByteArray& bytes, Source source, PathDataModel& model)
    {
        if (source == Source::Memory) {
            ProjectContent content = ProjectFile::parse(bytes);
            model.loadProject(content);
            return;
        }
        const QString path = dir.filePath(QStringLiteral("ids.vnt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ProjectContent content = ProjectFile::read(path);
        model.loadProject(content);
    }

    QTemporaryDir dir;
};

TEST_F(ProjectFileErrorLines, AnIdUsedTwiceNamesTheLineThatClaimedItFirst)
{
    ASSERT_TRUE(dir.isValid());
    for (const DuplicateCase& c : kDuplicateCases) {
        for (const Variant& v : variants()) {
            SCOPED_TRACE(std::string(c.name) + ": " + traceOf(v));
            PathDataModel model;
            FileLines lines(*v.encoding, v.padded);
            const std::string expected = c.write(lines);
            const std::string error = errorOf([&] { load(lines.bytes(v.crlf), v.source, model); });
            EXPECT_NE(error.find(expected), std::string::npos) << expected << "\n" << error;
        }
    }
}

// Files whose blocks without an ID line were once given the ids the session
// would make next, and so clashed with the ids the file names when the
// session had made just so many primitives before: such a block claims no id
// of the file, whatever was made before and however often the file is read.
struct UnnumberedCase
{
    const char* name;
    // made: the id the next primitive would be made with.
    void (*write)(FileLines& f, unsigned made);
};

const UnnumberedCase kUnnumberedCases[] = {
    {"IdAfterABlockWithoutIdLine",
     [](FileLines& f, unsigned made) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         f.id(0, 10);
         f.open(1, "without id", "POINT");
         f.close(1);
         f.open(1, "b", "POINT");
         f.pad(1);
         f.id(1, made + 1);
         f.close(1);
         f.close(0);
     }},
    {"BlockWithoutIdLineLast",
     [](FileLines& f, unsigned made) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         f.point(1, "a", made + 2);
         f.open(1, "without id", "POINT");
         f.pad(1);
         f.close(1);
         f.close(0);
     }},
    {"RootWithoutIdLine",
     [](FileLines& f, unsigned made) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         f.point(1, "a", made);
         f.pad(0);
         f.close(0);
     }},
};

TEST_F(ProjectFileErrorLines, BlocksWithoutAnIdLineClaimNoIdOfTheFile)
{
    ASSERT_TRUE(dir.isValid());
    for (const UnnumberedCase& c : kUnnumberedCases) {
        for (const Variant& v : variants()) {
            SCOPED_TRACE(std::string(c.name) + ": " + traceOf(v));
            PathDataModel model;
            FileLines lines(*v.encoding, v.padded);
            c.write(lines, PathPrimitive::lastId() + 1);
            const std::string error = errorOf([&] { load(lines.bytes(v.crlf), v.source, model); });
            EXPECT_EQ(error, "");
            EXPECT_EQ(model.rowCount(), 2 - (std::string(c.name) == "RootWithoutIdLine"));
        }
    }
}

std::string rootsId(unsigned id, int line)
{
    return "damaged project file: the id " + std::to_string(id) +
           " is the document root's at line " + std::to_string(line) + " in file ";
}

// A part may not take the id of the root that the loaded parts go to.
struct RootCase
{
    const char* name;
    std::string (*write)(FileLines& f, unsigned rootId);
};

const RootCase kRootCases[] = {
    {"PartWithTheRootsId",
     [](FileLines& f, unsigned rootId) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         f.id(0, 999999);
         f.point(1, "a", 11);
         f.pad(0);
         const int line = f.point(1, "b", rootId);
         f.close(0);
         return rootsId(rootId, line);
     }},
    {"DeepIdIndentedBeyondAscii",
     [](FileLines& f, unsigned rootId) {
         f.open(0, "ROOT", "COLLECTION");
         f.id(0, 999999);
         f.open(1, "part", "COLLECTION");
         f.id(1, 11);
         f.pad(1);
         f.open(2, "p " + f.encoding().oSlash, "LINE");
         const int line = f.add(f.encoding().noBreak + "ID " + QByteArray::number(rootId));
         f.close(2);
         f.close(1);
         f.close(0);
         return rootsId(rootId, line);
     }},
    // The tree read last is the one loaded.
    {"SecondTreeOfTheFile",
     [](FileLines& f, unsigned rootId) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         f.id(0, 999999);
         f.point(1, "earlier", rootId);
         f.close(0);
         f.open(0, "ROOT", "COLLECTION");
         f.id(0, 999998);
         f.open(1, "a", "POINT");
         f.pad(1);
         const int line = f.id(1, rootId);
         f.close(1);
         f.close(0);
         return rootsId(rootId, line);
     }},
};

TEST_F(ProjectFileErrorLines, APartWithTheRootsIdNamesItsLine)
{
    ASSERT_TRUE(dir.isValid());
    for (const RootCase& c : kRootCases) {
        for (const Variant& v : variants()) {
            SCOPED_TRACE(std::string(c.name) + ": " + traceOf(v));
            PathDataModel model;
            const QString before = QString::fromUtf8(ProjectFile::toText(model));
            FileLines lines(*v.encoding, v.padded);
            const std::string expected = c.write(lines, model.root()->id());
            const std::string error = errorOf([&] { load(lines.bytes(v.crlf), v.source, model); });
            EXPECT_NE(error.find(expected), std::string::npos) << expected << "\n" << error;
            EXPECT_EQ(QString::fromUtf8(ProjectFile::toText(model)), before);
        }
    }
}

// The clash with the root is found once the file has been read, maybe after a
// question to the user: the line named is the one of the file read, even when
// another file has taken its name meanwhile. One cut short meanwhile still
// gives the same refusal.
TEST_F(ProjectFileErrorLines, TheRootsIdIsFoundInTheFileRead)
{
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ids.vnt"));
    for (const bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "cut short" : "replaced");
        PathDataModel model;
        FileLines lines(kEncodings[0], true);
        const std::string expected = kRootCases[0].write(lines, model.root()->id());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.bytes(false));
        file.close();
        ProjectContent content = ProjectFile::read(path);
        if (cutShort) {
            ASSERT_TRUE(QFile::resize(path, 100));
        } else {
            const QString other = dir.filePath(QStringLiteral("other.vnt"));
            QFile replacement(other);
            ASSERT_TRUE(replacement.open(QIODevice::WriteOnly | QIODevice::Truncate));
            replacement.write("VERSION_INFO\nV\n");
            replacement.close();
            ASSERT_EQ(std::rename(QFile::encodeName(other).constData(),
                                  QFile::encodeName(path).constData()),
                      0);
        }
        const std::string error = errorOf([&] { model.loadProject(content); });
        if (cutShort) {
            EXPECT_NE(error.find(" is the document root's at line "), std::string::npos) << error;
        } else {
            EXPECT_NE(error.find(expected), std::string::npos) << expected << "\n" << error;
        }
        EXPECT_EQ(model.rowCount(), 0);
    }
}

// Without a clash the same files load: the claims of every block are kept
// apart from the lines that name them.
TEST_F(ProjectFileErrorLines, FilesWithoutAClashLoad)
{
    ASSERT_TRUE(dir.isValid());
    for (const Variant& v : variants()) {
        SCOPED_TRACE(traceOf(v));
        PathDataModel model;
        FileLines lines(*v.encoding, v.padded);
        kRootCases[0].write(lines, model.root()->id() + 1000000);
        load(lines.bytes(v.crlf), v.source, model);
        ASSERT_EQ(model.rowCount(), 2);
        EXPECT_EQ(model.root()->childAt(1)->id(), model.root()->id() + 1000000);
    }
}

std::string refused(const std::string& problem, int line)
{
    return "damaged project file: " + problem + " at line " + std::to_string(line) + " in file ";
}

// Writes a collection part named name with a line and, for each block, an
// instance of it named name>block; answers the opening lines of the
// instances.
std::vector<int> partWithInstances(FileLines& f, const QByteArray& name,
                                   const std::vector<QByteArray>& blocks)
{
    f.open(1, name, "COLLECTION");
    f.open(2, "line", "LINE");
    f.close(2);
    std::vector<int> openings;
    for (const QByteArray& block : blocks) {
        openings.push_back(f.open(2, name + ">" + block, "INSERT"));
        f.add("  INSERTED_BLOCK " + block);
        f.close(2);
    }
    f.close(1);
    return openings;
}

// Faults of the whole tree, found once it is read, name the line that opens
// the block to blame.
struct OpeningCase
{
    const char* name;
    std::string (*write)(FileLines& f);
};

const OpeningCase kOpeningCases[] = {
    {"PartWithoutExtent",
     [](FileLines& f) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         f.open(1, "a", "POINT");
         f.pad(1);
         f.close(1);
         f.open(1, "b", "LINE");
         f.close(1);
         const int opening = f.add(f.encoding().noBreak + "PATHPRIMITIVE BEGIN");
         f.add(" NAME dot");
         f.add(" TYPE LINE");
         f.add(" PATHPRIMITIVE END");
         f.open(1, "dot too", "UNKNOWN");
         f.close(1);
         f.close(0);
         return refused("a part of type LINE without extent, which the document cannot hold",
                        opening);
     }},
    {"InstancesInACycle",
     [](FileLines& f) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         partWithInstances(f, "A", {"B"});
         f.open(1, "padding", "COLLECTION");
         f.open(2, "line", "LINE");
         f.pad(2);
         f.close(2);
         f.close(1);
         const int opening = partWithInstances(f, "B", {"C", "A"})[1];
         partWithInstances(f, "C", {});
         f.close(0);
         return refused("the instance of block \"A\" leads back into itself", opening);
     }},
    {"InstancesTooDeep",
     [](FileLines& f) {
         f.open(0, "ROOT " + f.encoding().oSlash, "COLLECTION");
         int opening = 0;
         for (int level = 0; level <= 33; ++level) {
             const QByteArray name = "P" + QByteArray::number(level);
             const std::vector<QByteArray> blocks =
                 level < 33 ? std::vector<QByteArray>{"P" + QByteArray::number(level + 1)}
                            : std::vector<QByteArray>{};
             const std::vector<int> openings = partWithInstances(f, name, blocks);
             if (level == 32) {
                 opening = openings[0];
             }
             if (level == 16) {
                 f.open(1, "padding", "LINE");
                 f.pad(1);
                 f.close(1);
             }
         }
         f.close(0);
         return refused("block instances nest more than 32 levels deep", opening);
     }},
};

TEST_F(ProjectFileErrorLines, FaultsOfTheWholeTreeNameTheLineOfTheirBlock)
{
    ASSERT_TRUE(dir.isValid());
    for (const OpeningCase& c : kOpeningCases) {
        for (const Variant& v : variants()) {
            SCOPED_TRACE(std::string(c.name) + ": " + traceOf(v));
            PathDataModel model;
            FileLines lines(*v.encoding, v.padded);
            const std::string expected = c.write(lines);
            const std::string error = errorOf([&] { load(lines.bytes(v.crlf), v.source, model); });
            EXPECT_NE(error.find(expected), std::string::npos) << expected << "\n" << error;
        }
    }
}

} // namespace
