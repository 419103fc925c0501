// The project file is read from its bytes: what the file writes is read
// without decoding, everything else as the text it decodes to.

#include "ModelTestSupport.h"

#include "pathmodel/ProjectFile.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

ProjectContent parse(const QByteArray& bytes)
{
    return ProjectFile::parse(bytes);
}

// A tool table whose one tool has the given plunge depth line and a tool
// change location with the given x.
QByteArray toolFile(const QByteArray& depth, const QByteArray& x)
{
    return "VERSION_INFO\nV\nCTDR BEGIN\nCTD BEGIN\nNAME T\nSCDEPTH " + depth +
           "\nCTD END\nTOOLCHANGELOC [" + x + ",0,0]\nCTDR END\n";
}

// Forms that the file never writes are read as the C locale reads them, and
// what it refuses is refused with the line it stands in.
TEST(ProjectFileReading, NumbersTheFileNeverWritesAreReadAsTheLocaleReadsThem)
{
    const char* const forms[] = {"1.",
                                 ".5",
                                 "-.5",
                                 "1E5",
                                 "1.e5",
                                 "+1",
                                 "1e+5",
                                 "00012",
                                 "-0",
                                 "0x10",
                                 "1,5",
                                 "1 5",
                                 "inf",
                                 "-inf",
                                 "nan",
                                 "infinity",
                                 "1e400",
                                 "1e-400",
                                 "5-",
                                 "--5",
                                 "1e",
                                 "e5",
                                 "\t7\t",
                                 "12345678901234567890123"
                                 "4567890123456789012345"
                                 "678901234567890123.25"};
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        bool ok = false;
        const double expected = c.toDouble(QString::fromLatin1(form).trimmed(), &ok);
        const bool accepted = ok && std::isfinite(expected);
        for (const bool inPoint : {false, true}) {
            if (inPoint && std::strchr(form, ',') != nullptr) {
                continue; // a fourth part: no point at all
            }
            const QByteArray text = inPoint ? toolFile("1", form) : toolFile(form, "0");
            if (!accepted) {
                const std::string error = errorOf([&] { parse(text); });
                EXPECT_NE(error.find(inPoint ? "is not a point of finite numbers at line 8"
                                             : "is not a finite number at line 6"),
                          std::string::npos)
                    << error;
                continue;
            }
            const ProjectContent content = parse(text);
            ASSERT_TRUE(content.tools);
            EXPECT_EQ(inPoint ? content.tools->toolChangeLocation().x()
                              : content.tools->tool(1)->scDepth(),
                      expected);
        }
    }
}

// Integers and ids the same: what std::from_chars takes of them and what
// the locale adds ("+5", blanks).
TEST(ProjectFileReading, IntegersTakeWhatTheLocaleTakes)
{
    const struct
    {
        const char* text;
        bool accepted;
        int value;
    } cases[] = {{"7", true, 7},    {"-7", true, -7},  {"+7", true, 7},           {"007", true, 7},
                 {"7.0", false, 0}, {"1e3", false, 0}, {"99999999999", false, 0}, {"x", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray text = QByteArray("VERSION_INFO\nV\nPATHPRIMITIVE BEGIN\nTYPE COLLECTION\n"
                                           "TOOLID ") +
                                c.text + "\nPATHPRIMITIVE END\n";
        if (!c.accepted) {
            const std::string error = errorOf([&] { parse(text); });
            EXPECT_NE(error.find("TOOLID \"" + std::string(c.text) + "\" is not an integer"),
                      std::string::npos)
                << error;
            continue;
        }
        EXPECT_EQ(parse(text).tree->toolId(), c.value);
    }
}

// Lines beyond ASCII are split as text: white space beyond ASCII (a no-break
// space) around a value is white space in both encodings, and the messages
// quote the line as the text it is.
TEST(ProjectFileReading, LinesBeyondAsciiAreSplitAsText)
{
    for (const bool windows1252 : {false, true}) {
        SCOPED_TRACE(windows1252 ? "Windows-1252" : "UTF-8");
        const QByteArray noBreak = windows1252 ? "\xa0" : "\xc2\xa0";
        const QByteArray umlaut = windows1252 ? "\xe4" : "\xc3\xa4";
        const QByteArray tool = "VERSION_INFO\nV\nCTDR BEGIN\nCTD BEGIN\nNAME Fr" + umlaut +
                                "se\nSCDEPTH " + noBreak + "2.5" + noBreak +
                                "\nCTD END\nCTDR END\n";
        const ProjectContent content = parse(tool);
        ASSERT_TRUE(content.tools);
        EXPECT_EQ(content.tools->tool(1)->name(), QStringLiteral("Fräse"));
        EXPECT_EQ(content.tools->tool(1)->scDepth(), 2.5);

        const QByteArray damaged = QByteArray(tool).replace("2.5", "2,5" + umlaut);
        const std::string error = errorOf([&] { parse(damaged); });
        EXPECT_NE(
            error.find(
                QStringLiteral("SCDEPTH \"2,5ä\" is not a finite number at line 6").toStdString()),
            std::string::npos)
            << error;
    }
}

// A byte order mark starts a UTF-8 file and is passed over; anywhere else it
// is a character of the text like any other.
TEST(ProjectFileReading, OnlyTheFirstLineDropsAByteOrderMark)
{
    const QByteArray bom = "\xef\xbb\xbf";
    const ProjectContent content = parse(bom + toolFile("1", "0") + "CTDR BEGIN\nCTD BEGIN\nNAME " +
                                         bom + "T\nCTD END\nCTDR END\n");
    EXPECT_FALSE(content.outdated) << "the first line is VERSION_INFO";
    ASSERT_TRUE(content.tools);
    EXPECT_EQ(content.tools->tool(1)->name(), QStringLiteral("\ufeffT"));

    PathDataModel model;
    auto part = makeSquare(0, 0, 1, QStringLiteral("\ufeffSQUARE"));
    model.addPath(std::move(part), false);
    PathDataModel other;
    ProjectContent saved = parse(ProjectFile::toText(model));
    other.loadProject(saved);
    EXPECT_EQ(other.root()->childAt(0)->name(), QStringLiteral("\ufeffSQUARE"));
}

// The lines of a primitive block may come in any order, as hand-edited files
// have them.
TEST(ProjectFileReading, TheLinesOfABlockMayComeInAnyOrder)
{
    PathDataModel model;
    auto square = makeSquare(1.5, -2.25, 3.0, QStringLiteral("SQUARE"));
    square->setTool(2, 0.5);
    square->setWorkSafeDepth(4.0);
    model.addPath(std::move(square), false);
    model.addPath(makeInsert(QStringLiteral("SQUARE"), {7, 8, 0}, 30.0), false);
    const QByteArray text = ProjectFile::toText(model);

    // The lines of each primitive block up to its first part or its end, reversed.
    QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() != "PATHPRIMITIVE BEGIN") {
            continue;
        }
        qsizetype end = i + 1;
        while (end < lines.size() && !lines[end].trimmed().startsWith("PATHPRIMITIVE")) {
            ++end;
        }
        std::reverse(lines.begin() + i + 1, lines.begin() + end);
        i = end - 1;
    }
    const QByteArray shuffled = lines.join('\n');
    ASSERT_NE(shuffled, text);

    // One document for both, so that the lists name the same root.
    PathDataModel other;
    ProjectContent content = parse(shuffled);
    other.loadProject(content);
    const QByteArray fromShuffled = ProjectFile::toText(other);
    ProjectContent same = parse(text);
    other.loadProject(same);
    EXPECT_EQ(QString::fromUtf8(fromShuffled), QString::fromUtf8(ProjectFile::toText(other)));
}

} // namespace

namespace {

// A file read from disk is taken for UTF-8 until a byte says otherwise; a
// byte far beyond the lines already read still decides how they read, names
// and messages alike, as when the file is read from memory.
TEST(ProjectFileReading, AByteFarOnDecidesTheEncodingOfTheLinesBeforeIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("old.vnt"));
    const auto write = [&path](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1252");
        // Lists of a few MiB, whose last line (one the reader passes over)
        // holds the byte that decides.
        QByteArray lists = "PPLIST BEGIN\n";
        while (lists.size() < 3 * (1 << 20)) {
            lists += "PPL_ID BEGIN\nPPL_ACTIVE 1\nPPENTRY 1\nPPENTRY 2\nPPL_ID END\n";
        }
        lists += "NOTE " + QByteArray(utf8 ? "\xc3\xa4" : "\xe4") + "\nPPLIST END\n";
        const QByteArray tools = "VERSION_INFO\nV\nCTDR BEGIN\nCTD BEGIN\nNAME Fr\xc3\xa4se\n";

        const QByteArray bytes = tools + "CTD END\nCTDR END\n" + lists;
        write(bytes);
        const QString name = utf8 ? QStringLiteral("Fräse") : QStringLiteral("FrÃ¤se");
        EXPECT_EQ(ProjectFile::read(path).tools->tool(1)->name(), name);
        EXPECT_EQ(ProjectFile::parse(bytes).tools->tool(1)->name(), name);

        const QByteArray damaged = tools + "SCDEPTH 5\xc3\xa4\nCTD END\nCTDR END\n" + lists;
        write(damaged);
        const std::string message =
            QStringLiteral("SCDEPTH \"%1\" is not a finite number at line 6")
                .arg(utf8 ? QStringLiteral("5ä") : QStringLiteral("5Ã¤"))
                .toStdString();
        for (const std::string& error : {errorOf([&] { ProjectFile::read(path); }),
                                         errorOf([&] { ProjectFile::parse(damaged); })}) {
            EXPECT_NE(error.find(message), std::string::npos) << error;
        }
    }
}

// A line longer than the buffer the file streams through reads whole, as it
// does from memory.
TEST(ProjectFileReading, ALineLongerThanTheReadBufferReadsWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.vnt"));
    const QByteArray name = QByteArray(3 * (1 << 20) + 17, 'n') + "\xc3\xa4";
    const QByteArray bytes = "VERSION_INFO\nV\nCTDR BEGIN\nCTD BEGIN\nNAME " + name +
                             "\nCTD END\nCTD BEGIN\nNAME short\nCTD END\nCTDR END\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    const ProjectContent content = ProjectFile::read(path);
    ASSERT_TRUE(content.tools);
    ASSERT_EQ(content.tools->count(), 2);
    EXPECT_TRUE(content.tools->tool(1)->name() == QString::fromUtf8(name));
    EXPECT_EQ(content.tools->tool(2)->name(), QStringLiteral("short"));
}

// A top-level part: a line, "dot" when its ends meet.
QByteArray linePart(const char* indent, const char* name, bool dot)
{
    const QByteArray i(indent);
    return i + "PATHPRIMITIVE BEGIN\n" + i + "NAME " + name + "\n" + i + "TYPE LINE\n" + i +
           "ENPOINT0 [1,1,0]\n" + i + (dot ? "ENPOINT1 [1,1,0]\n" : "ENPOINT1 [2,1,0]\n") + i +
           "PATHPRIMITIVE END\n";
}

struct PartsCase
{
    const char* name;
    QByteArray parts;
    // Empty: the file is taken.
    const char* message;
};

// The part blamed for lacking extent is the first such part of the document
// with the line it opens at, whatever lies inside other parts; a fault in a
// line read later is told first, as the tree is checked only once read.
TEST(ProjectFileReading, ThePartWithoutExtentBlamedIsTheFirstAtItsLine)
{
    const QByteArray collection = " PATHPRIMITIVE BEGIN\n NAME c\n TYPE COLLECTION\n" +
                                  linePart("  ", "inner", true) + " PATHPRIMITIVE END\n";
    const PartsCase cases[] = {
        // Lines 4 to 9 hold the first part, 10 to 15 the second.
        {"TwoDots", linePart(" ", "a", true) + linePart(" ", "b", true),
         "a part of type LINE without extent, which the document cannot hold at line 4"},
        {"DotAfterALine", linePart(" ", "a", false) + linePart(" ", "b", true),
         "a part of type LINE without extent, which the document cannot hold at line 10"},
        // The collection spans lines 4 to 13, the dot inside it is no part.
        {"DotInsideAPart", collection + linePart(" ", "b", true),
         "a part of type LINE without extent, which the document cannot hold at line 14"},
        {"OnlyInsideAPart", collection, ""},
        {"DotBeforeABrokenLine", linePart(" ", "a", true) + " PATHPRIMITIVE BEGIN\n RADIUS x\n",
         "RADIUS \"x\" is not a finite number at line 11"},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = "VERSION_INFO\nV\nPATHPRIMITIVE BEGIN\n" + c.parts +
                                 "TYPE COLLECTION\nPATHPRIMITIVE END\n";
        const std::string error = errorOf([&] { parse(bytes); });
        if (std::strlen(c.message) == 0) {
            EXPECT_EQ(error, std::string());
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

} // namespace
