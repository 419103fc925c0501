#include "ModelTestSupport.h"

#include "pathmodel/GenerationParams.h"
#include "pathmodel/InstanceNesting.h"
#include "pathmodel/ProjectFile.h"
#include "pathmodel/ToolPathCollector.h"
#include "pathmodel/ToolPathList.h"
#include "support/DxfImport.h"
#include "support/RecordingPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

using Fault = InstanceNesting::Fault;

// An instance described as "B" places block B once; "B*3x2" as an array of 3
// columns and 2 rows, 5 apart; "B*3x2@1e308" with that spacing.
std::unique_ptr<PathPrimitive> makeDescribedInsert(const QString& description)
{
    const QString block = description.section(QLatin1Char('*'), 0, 0);
    const QString array = description.section(QLatin1Char('*'), 1);
    if (array.isEmpty()) {
        return makeInsert(block, {2, 0, 0}, 90.0);
    }
    const QString counts = array.section(QLatin1Char('@'), 0, 0);
    const QString spacing = array.section(QLatin1Char('@'), 1);
    const double space = spacing.isEmpty() ? 5.0 : spacing.toDouble();
    auto p = std::make_unique<PathPrimitive>();
    p->initInsert(block, {2, 0, 0}, 90.0, counts.section(QLatin1Char('x'), 0, 0).toInt(),
                  counts.section(QLatin1Char('x'), 1).toInt(), space, space);
    return p;
}

// Parts described as "A>B,C;B>;C>A": part A holds instances of B and of C,
// B none, C one of A. Every part holds a line ("A#20>" 20 lines) and a
// collection with its instances, each named "<part>><instance as described>".
std::vector<std::unique_ptr<PathPrimitive>> makeParts(const QString& description)
{
    std::vector<std::unique_ptr<PathPrimitive>> made;
    for (const QString& part : description.split(QLatin1Char(';'))) {
        const QString head = part.section(QLatin1Char('>'), 0, 0);
        const QString name = head.section(QLatin1Char('#'), 0, 0);
        const QString lines = head.section(QLatin1Char('#'), 1);
        const QString blocks = part.section(QLatin1Char('>'), 1);
        auto collection = makeCollection(name);
        const int lineCount = lines.isEmpty() ? 1 : lines.toInt();
        for (int i = 0; i < lineCount; ++i) {
            add(*collection, makeLine({0, double(i), 0}, {1, double(i), 0}));
        }
        auto inner = makeCollection(QStringLiteral("INNER"));
        for (const QString& block : blocks.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            add(*inner, named(makeDescribedInsert(block), name + QLatin1Char('>') + block));
        }
        if (inner->childCount() > 0) {
            add(*collection, std::move(inner));
        }
        made.push_back(std::move(collection));
    }
    return made;
}

void addParts(PathDataModel& model, const QString& description)
{
    for (std::unique_ptr<PathPrimitive>& part : makeParts(description)) {
        model.addPath(std::move(part), false);
    }
}

// prefix0 holds an instance of prefix1 and so on: levels instances deep.
QString chain(const QString& prefix, int levels)
{
    QStringList parts;
    for (int i = 0; i < levels; ++i) {
        parts << QStringLiteral("%1%2>%1%3").arg(prefix).arg(i).arg(i + 1);
    }
    parts << QStringLiteral("%1%2>").arg(prefix).arg(levels);
    return parts.join(QLatin1Char(';'));
}

InstanceNesting nestingOf(const PathDataModel& model)
{
    const std::vector<PathPrimitive*>& children = model.root()->children();
    return InstanceNesting(std::vector<const PathPrimitive*>(children.begin(), children.end()),
                           PathDataModel::rootName());
}

// The error of the first walk that fails: the one that lists the tool paths,
// then the one that draws every part.
std::string walkError(PathDataModel& model)
{
    std::string error = errorOf([&] {
        ToolPathCollector collector;
        model.collectToolPaths(collector);
    });
    if (error.empty()) {
        error = errorOf([&] {
            RecordingPainter painter(model.toolRepository());
            model.root()->paint(&painter, model.toolRepository(), model.root(), {}, 0);
        });
    }
    return error;
}

struct NestingCase
{
    const char* name;
    QString description;
    Fault fault;
    // The name of the INSERT to blame.
    const char* blamed;
};

std::vector<NestingCase> nestingCases()
{
    return {
        {"ThirtyTwoLevels", chain(QStringLiteral("P"), 32), Fault::None, ""},
        {"ThirtyThreeLevels", chain(QStringLiteral("P"), 33), Fault::TooDeep, "P32>P33"},
        // The deep part is measured first, then reached 13 levels down.
        {"DeepBlockReachedLate",
         chain(QStringLiteral("X"), 20) + QLatin1Char(';') + chain(QStringLiteral("Y"), 12) +
             QStringLiteral("X0"),
         Fault::TooDeep, "X19>X20"},
        {"TwoPartsInsertingEachOther", QStringLiteral("A>B;B>A"), Fault::Cycle, "B>A"},
        {"ThreePartCycleBehindAnother", QStringLiteral("S>A;A>B;B>C;C>A"), Fault::Cycle, "C>A"},
        // Inside its own part an instance never finds that part.
        {"SelfInstanceNobodyPlaces", QStringLiteral("Q>Q"), Fault::None, ""},
        // In a placed copy it does.
        {"SelfInstanceInAPlacedCopy", QStringLiteral("P>Q;Q>Q"), Fault::Cycle, "Q>Q"},
        {"RootInstanceInTheTree", QStringLiteral("Q>ROOT"), Fault::None, ""},
        {"RootInstanceInAPlacedCopy", QStringLiteral("P>Q;Q>ROOT"), Fault::Cycle, "Q>ROOT"},
        {"SameNameTwice", QStringLiteral("A>A;A>"), Fault::None, ""},
        {"SameNameTwiceInAPlacedCopy", QStringLiteral("P>A;A>A;A>"), Fault::Cycle, "A>A"},
        {"MissingBlock", QStringLiteral("A>NOPE"), Fault::None, ""},
        {"Diamond", QStringLiteral("A>B,C,B;B>D;C>D;D>"), Fault::None, ""},
    };
}

void PrintTo(const NestingCase& c, std::ostream* os)
{
    *os << c.description.toStdString();
}

class Nesting : public ::testing::TestWithParam<NestingCase>
{
};

TEST_P(Nesting, AgreesWithTheWalks)
{
    PathDataModel model;
    addParts(model, GetParam().description);
    const InstanceNesting nesting = nestingOf(model);
    EXPECT_EQ(nesting.fault(), GetParam().fault);
    const std::string error = walkError(model);
    if (GetParam().fault == Fault::None) {
        EXPECT_EQ(nesting.offendingInsert(), nullptr);
        EXPECT_EQ(error, "");
        return;
    }
    ASSERT_NE(nesting.offendingInsert(), nullptr);
    EXPECT_EQ(nesting.offendingInsert()->name(), QString::fromUtf8(GetParam().blamed));
    EXPECT_NE(error.find("nested more than 32 levels deep"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Table, Nesting, ::testing::ValuesIn(nestingCases()),
                         [](const ::testing::TestParamInfo<NestingCase>& info) {
                             return std::string(info.param.name);
                         });

class BlamedNesting : public Nesting
{
};

TEST_P(BlamedNesting, LeavingOutTheBlamedInstanceEndsTheFaults)
{
    PathDataModel model;
    addParts(model, GetParam().description);
    for (int round = 0; round < 10; ++round) {
        const InstanceNesting nesting = nestingOf(model);
        if (nesting.fault() == Fault::None) {
            EXPECT_EQ(walkError(model), "");
            return;
        }
        const PathPrimitive* blamed = nesting.offendingInsert();
        blamed->parent()->removeChild(const_cast<PathPrimitive*>(blamed), nullptr);
    }
    FAIL() << "the faults did not end";
}

std::vector<NestingCase> faultCases()
{
    std::vector<NestingCase> cases = nestingCases();
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [](const NestingCase& c) { return c.fault == Fault::None; }),
                cases.end());
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, BlamedNesting, ::testing::ValuesIn(faultCases()),
                         [](const ::testing::TestParamInfo<NestingCase>& info) {
                             return std::string(info.param.name);
                         });

// Copies and their reach: the walks would place them all, so the cases are
// checked without a walk.
struct PlacementCase
{
    const char* name;
    QString description;
    Fault fault;
    const char* blamed;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.description.toStdString();
}

class Placements : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(Placements, AreBoundedPerPart)
{
    PathDataModel model;
    addParts(model, GetParam().description);
    const InstanceNesting nesting = nestingOf(model);
    EXPECT_EQ(nesting.fault(), GetParam().fault);
    if (GetParam().fault == Fault::None) {
        EXPECT_EQ(nesting.offendingInsert(), nullptr);
        EXPECT_TRUE(nesting.faultText().isEmpty());
        return;
    }
    ASSERT_NE(nesting.offendingInsert(), nullptr);
    EXPECT_EQ(nesting.offendingInsert()->name(), QString::fromUtf8(GetParam().blamed));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Placements,
    ::testing::Values(
        // 400 x 250 copies of a block that places none: the bound itself.
        PlacementCase{"AtTheBound", QStringLiteral("A>B*400x250;B>"), Fault::None, ""},
        PlacementCase{"OneRowAbove", QStringLiteral("A>B*400x251;B>"), Fault::TooManyCopies,
                      "A>B*400x251"},
        PlacementCase{"LargestArray", QStringLiteral("A>B*32767x32767;B>"), Fault::TooManyCopies,
                      "A>B*32767x32767"},
        // 100 x 100 copies of a block placing 9 copies: 10,000 x (1 + 9).
        PlacementCase{"NestedAtTheBound", QStringLiteral("A>B*100x100;B>C*3x3;C>"), Fault::None,
                      ""},
        PlacementCase{"NestedAbove", QStringLiteral("A>B*100x100;B>C*5x2;C>"),
                      Fault::TooManyCopies, "A>B*100x100"},
        // The innermost part above the bound is blamed first.
        PlacementCase{"InnerPartAbove", QStringLiteral("A>B*2x1;B>C*500x201;C>"),
                      Fault::TooManyCopies, "B>C*500x201"},
        // Two instances of a part are counted together.
        PlacementCase{"TwoInstancesTogether", QStringLiteral("A>B*300x200,B*201x200;B>"),
                      Fault::TooManyCopies, "A>B*201x200"},
        // Blocks that each place the next twice.
        PlacementCase{"DoublingSixteenDeep",
                      QStringLiteral("D0>D1,D1;D1>D2,D2;D2>D3,D3;D3>D4,D4;D4>D5,D5;D5>D6,D6;"
                                     "D6>D7,D7;D7>D8,D8;D8>D9,D9;D9>D10,D10;D10>D11,D11;"
                                     "D11>D12,D12;D12>D13,D13;D13>D14,D14;D14>D15,D15;"
                                     "D15>D16,D16;D16>"),
                      Fault::TooManyCopies, "D0>D1"},
        // Every copy places its block's pieces: 100,000 copies of 20 lines
        // is the bound on pieces.
        PlacementCase{"PiecesAtTheBound", QStringLiteral("A>B*400x250;B#20>"), Fault::None, ""},
        PlacementCase{"PiecesAbove", QStringLiteral("A>B*400x250;B#21>"), Fault::TooManyPieces,
                      "A>B*400x250"},
        // A block of 20,000 pieces placed 100 times: few copies, too many
        // pieces.
        PlacementCase{"FewCopiesOfALargeBlock", QStringLiteral("A>B*10x10;B#20001>"),
                      Fault::TooManyPieces, "A>B*10x10"},
        // 1,000 copies of 1,001 + 90 x 11 pieces, then of 1,011 + 90 x 11.
        PlacementCase{"NestedPiecesBelow", QStringLiteral("A>B*100x10;B#1001>C*10x9;C#11>"),
                      Fault::None, ""},
        PlacementCase{"NestedPiecesAbove", QStringLiteral("A>B*100x10;B#1011>C*10x9;C#11>"),
                      Fault::TooManyPieces, "A>B*100x10"},
        PlacementCase{"InnerPartPiecesAbove", QStringLiteral("A>B;B>C*1000x1;C#2001>"),
                      Fault::TooManyPieces, "B>C*1000x1"},
        PlacementCase{"TwoInstancesPiecesTogether",
                      QStringLiteral("A>B*1000x1,B*1x1000;B#1001>"), Fault::TooManyPieces,
                      "A>B*1x1000"},
        // A part's own pieces are drawn as they stand: only what it places
        // is bounded.
        PlacementCase{"ManyPiecesOfItsOwn", QStringLiteral("A#30000>B*10x10;B>"), Fault::None,
                      ""},
        PlacementCase{"MissingBlockPlacesNothing", QStringLiteral("A>NOPE*32767x32767"),
                      Fault::None, ""},
        // The third column lies at 2e308.
        PlacementCase{"SpacingBeyondTheNumbers", QStringLiteral("A>B*3x1@1e308;B>"),
                      Fault::OutOfRange, "A>B*3x1@1e308"},
        PlacementCase{"SpacingAtTheEdgeOfTheNumbers", QStringLiteral("A>B*2x1@1e308;B>"),
                      Fault::None, ""},
        // A copy at 1e308 of a block that itself reaches 1e308.
        PlacementCase{"NestedBeyondTheNumbers",
                      QStringLiteral("A>B*2x1@1e308;B>C*2x1@1e308;C>"), Fault::OutOfRange,
                      "A>B*2x1@1e308"}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
        return std::string(info.param.name);
    });

// The line of the opening of the primitive block named name.
int openingLineOf(const QString& text, const QString& name)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == QStringLiteral("NAME ") + name) {
            return i; // the opening line is the one before, counted from 1
        }
    }
    return -1;
}

QString projectText(const QString& description)
{
    PathDataModel source;
    addParts(source, description);
    return QString::fromUtf8(ProjectFile::toText(source));
}

class ProjectNesting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addParts(model, QStringLiteral("A>B;B>"));
        model.toolPathList()->sync();
        before = QString::fromUtf8(ProjectFile::toText(model));
    }

    // Loads the text into the document and answers the error.
    std::string refusal(const QString& text)
    {
        return errorOf([&] {
            ProjectContent content = ProjectFile::parse(text.toUtf8());
            model.loadProject(content);
        });
    }

    PathDataModel model;
    QString before;
};

struct RefusedNesting
{
    const char* name;
    QString description;
    // The instance whose line the refusal names.
    const char* blamed;
    // The refusal, %1 standing for that line.
    const char* message;
};

void PrintTo(const RefusedNesting& c, std::ostream* os)
{
    *os << c.description.toStdString();
}

class RefusedNestings : public ProjectNesting, public ::testing::WithParamInterface<RefusedNesting>
{
};

TEST_P(RefusedNestings, AreRefusedBeforeAnythingChanges)
{
    const QString text = projectText(GetParam().description);
    const std::string error = refusal(text);
    const QString expected =
        QStringLiteral("damaged project file: %1 ")
            .arg(QString::fromUtf8(GetParam().message)
                     .arg(openingLineOf(text, QString::fromUtf8(GetParam().blamed))));
    EXPECT_NE(error.find(expected.toStdString()), std::string::npos) << error;
    EXPECT_EQ(QString::fromUtf8(ProjectFile::toText(model)), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedNestings,
    ::testing::Values(
        RefusedNesting{"MoreThanThirtyTwoLevels", chain(QStringLiteral("P"), 33), "P32>P33",
                       "block instances nest more than 32 levels deep at line %1"},
        RefusedNesting{"TwoPartsInsertingEachOther", QStringLiteral("A>B;B>A"), "B>A",
                       "the instance of block \"A\" leads back into itself at line %1"}),
    [](const ::testing::TestParamInfo<RefusedNesting>& info) {
        return std::string(info.param.name);
    });

// An instance over the bounds on what its part places is left out, with its
// line, and the rest of the project opens: a file the program wrote always
// loads again.
class LeftOutNestings : public ProjectNesting,
                        public ::testing::WithParamInterface<RefusedNesting>
{
};

TEST_P(LeftOutNestings, AreLeftOutAndTheRestLoads)
{
    const QString text = projectText(GetParam().description);
    const QString blamed = QString::fromUtf8(GetParam().blamed);
    ProjectContent content = ProjectFile::parse(text.toUtf8());
    const QString expected =
        QStringLiteral("the instance \"%1\" in part \"%2\": %3")
            .arg(blamed, blamed.section(QLatin1Char('>'), 0, 0).section(QLatin1Char('#'), 0, 0),
                 QString::fromUtf8(GetParam().message).arg(openingLineOf(text, blamed)));
    EXPECT_EQ(content.leftOut, QStringList{expected});
    model.loadProject(content);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(walkError(model), "");
    const QString loaded = QString::fromUtf8(ProjectFile::toText(model));
    EXPECT_FALSE(loaded.contains(QStringLiteral("NAME ") + blamed));
    EXPECT_EQ(nestingOf(model).fault(), Fault::None);
    // Saved again, it loads without a word.
    EXPECT_TRUE(ProjectFile::parse(loaded.toUtf8()).leftOut.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeftOutNestings,
    ::testing::Values(
        RefusedNesting{"TooManyCopies", QStringLiteral("A>B*400x251;B>"), "A>B*400x251",
                       "the instance of block \"B\" makes its part place more than 100000 "
                       "copies of blocks at line %1"},
        RefusedNesting{"TooManyPieces", QStringLiteral("A>B*400x250;B#21>"), "A>B*400x250",
                       "the instance of block \"B\" makes its part place more than 2000000 "
                       "pieces in copies of blocks at line %1"},
        RefusedNesting{"CopiesBeyondTheNumbers", QStringLiteral("A>B*3x1@1e308;B>"),
                       "A>B*3x1@1e308",
                       "the instance of block \"B\" places copies beyond the range of the "
                       "numbers at line %1"}),
    [](const ::testing::TestParamInfo<RefusedNesting>& info) {
        return std::string(info.param.name);
    });

TEST_F(ProjectNesting, ThirtyTwoLevelsLoadAndWalk)
{
    const QString text = projectText(chain(QStringLiteral("P"), 32));
    EXPECT_EQ(refusal(text), "");
    EXPECT_EQ(model.rowCount(), 33);
    EXPECT_EQ(walkError(model), "");
    EXPECT_EQ(withoutRootId(QString::fromUtf8(ProjectFile::toText(model))), withoutRootId(text));
}

// Edits that change which block an instance finds: two drawings that both
// define a block "C", the second far larger. Every command that would take a
// part beyond the bounds is refused naming the instance, with the document as
// it was; after every step the document saves a file that loads again with
// the same parts, without a word.
enum class Command
{
    Delete,
    Rename,
    MoveUp,
    MoveDown,
    LocalCopy,
    Import,
    RemoveAll
};

struct EditStep
{
    Command command;
    // The row of the part; for a local copy, the name of the instance.
    QString target;
    // The new name, or the parts an import brings.
    QString argument;
    // The instance a refusal names; empty where the command is done.
    QString refusedFor;
};

struct EditSequence
{
    const char* name;
    QString parts;
    std::vector<EditStep> steps;
};

void PrintTo(const EditSequence& c, std::ostream* os)
{
    *os << c.parts.toStdString();
}

const PathPrimitive* findNamed(const PathPrimitive& top, const QString& name)
{
    if (top.name() == name) {
        return &top;
    }
    for (const PathPrimitive* child : top.children()) {
        if (const PathPrimitive* found = findNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The parts of a project text, the document root's own lines left aside.
std::string partsOf(const QByteArray& text)
{
    const int first = text.indexOf("\n PATHPRIMITIVE BEGIN");
    return text.mid(first < 0 ? text.indexOf("\nPATHPRIMITIVE END") : first).toStdString();
}

void run(PathDataModel& model, const EditStep& step)
{
    const QModelIndex part = model.index(step.target.toInt(), 0);
    switch (step.command) {
    case Command::Delete:
        model.removePath(part);
        break;
    case Command::Rename:
        model.setName(part, step.argument);
        break;
    case Command::MoveUp:
    case Command::MoveDown:
        model.moveSibling(part, step.command == Command::MoveUp);
        break;
    case Command::LocalCopy:
        ASSERT_TRUE(model.createLocalCopy(
                             model.indexOf(findNamed(*model.root(), step.target)))
                        .isValid());
        break;
    case Command::Import: {
        QStringList leftOut;
        model.addParts(makeParts(step.argument), false, &leftOut);
        EXPECT_TRUE(leftOut.isEmpty());
        break;
    }
    case Command::RemoveAll:
        model.removeAll();
        break;
    }
}

class EditSequences : public ::testing::TestWithParam<EditSequence>
{
};

TEST_P(EditSequences, KeepEverySavedFileLoadable)
{
    PathDataModel model;
    addParts(model, GetParam().parts);
    for (const EditStep& step : GetParam().steps) {
        SCOPED_TRACE(QStringLiteral("step %1 %2 %3")
                         .arg(static_cast<int>(step.command))
                         .arg(step.target, step.argument)
                         .toStdString());
        const QByteArray before = ProjectFile::toText(model);
        const std::string error = errorOf([&] { run(model, step); });
        if (step.refusedFor.isEmpty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(QStringLiteral("the instance \"%1\" in part")
                                     .arg(step.refusedFor)
                                     .toStdString()),
                      std::string::npos)
                << error;
            EXPECT_NE(error.find("the document stays as it was"), std::string::npos) << error;
            EXPECT_EQ(ProjectFile::toText(model), before);
        }
        EXPECT_EQ(nestingOf(model).fault(), Fault::None);
        const QByteArray saved = ProjectFile::toText(model);
        ProjectContent content;
        EXPECT_EQ(errorOf([&] { content = ProjectFile::parse(saved); }), "");
        EXPECT_TRUE(content.leftOut.isEmpty()) << content.leftOut.join('\n').toStdString();
        EXPECT_EQ(partsOf(textAfterLoading(saved)), partsOf(savedText(model)));
    }
}

// The first C places nothing; the second 30 lines, so that 90,000 copies of
// it would place 2.7 million pieces.
const QString kTwoDrawings = QStringLiteral("A>C*300x300;C>;C#30>");

INSTANTIATE_TEST_SUITE_P(
    Table, EditSequences,
    ::testing::Values(
        EditSequence{"DeleteTheFirstOfTwoBlocks",
                     kTwoDrawings,
                     {{Command::Delete, "1", "", "A>C*300x300"},
                      {Command::Delete, "2", "", ""},
                      {Command::Delete, "1", "", ""}}},
        EditSequence{"RenameTheFirstOfTwoBlocks",
                     kTwoDrawings,
                     {{Command::Rename, "1", "D", "A>C*300x300"},
                      {Command::Rename, "2", "D", ""},
                      {Command::Rename, "1", "E", ""},
                      {Command::Rename, "2", "C", "A>C*300x300"}}},
        EditSequence{"MoveTheSecondBlockAboveTheFirst",
                     kTwoDrawings,
                     {{Command::MoveUp, "2", "", "A>C*300x300"},
                      {Command::MoveDown, "1", "", "A>C*300x300"},
                      {Command::MoveDown, "0", "", ""},
                      {Command::MoveUp, "1", "", ""}}},
        EditSequence{"RenameGivesAMissingBlock",
                     QStringLiteral("A>C*300x300;B#30>"),
                     {{Command::Rename, "1", "C", "A>C*300x300"},
                      {Command::Rename, "1", "D", ""}}},
        EditSequence{"ImportBringsAMissingBlock",
                     QStringLiteral("A>C*300x300"),
                     {{Command::Import, "", "C#30>", "A>C*300x300"},
                      {Command::Import, "", "C>;C#30>", ""},
                      {Command::Delete, "1", "", "A>C*300x300"}}},
        // The parts go one by one, the first C before the instance.
        EditSequence{"RemoveEverything",
                     QStringLiteral("C>;C#30>;A>C*300x300"),
                     {{Command::Delete, "0", "", "A>C*300x300"},
                      {Command::RemoveAll, "", "", ""}}},
        EditSequence{"LocalCopyOfABlockThatPlacesTheFirst",
                     QStringLiteral("A>B;B>C*300x300;C>;C#30>"),
                     {{Command::LocalCopy, "A>B", "", ""},
                      {Command::Delete, "2", "", "B>C*300x300"},
                      {Command::Delete, "1", "", ""},
                      {Command::Delete, "1", "", "B>C*300x300"}}}),
    [](const ::testing::TestParamInfo<EditSequence>& info) {
        return std::string(info.param.name);
    });

// A local copy puts the block's tree where its instance was: an instance at
// the depth given, of a block holding one line, or an array of it, whose
// copies go one level deeper. A file keeps its primitives less than 256
// levels below the root, so a copy that would go as deep is refused.
struct DeepCopyCase
{
    const char* name;
    int depth;
    int columns;
    bool refused;
};

void PrintTo(const DeepCopyCase& c, std::ostream* os)
{
    *os << c.depth << " x " << c.columns;
}

class DeepLocalCopies : public ::testing::TestWithParam<DeepCopyCase>
{
};

TEST_P(DeepLocalCopies, KeepTheTreeWithinWhatLoadingReads)
{
    PathDataModel model;
    auto part = makeCollection(QStringLiteral("P"));
    add(*part, makeLine({0, 0, 0}, {1, 0, 0}));
    PathPrimitive* inner = part.get();
    // The part lies at depth 1.
    for (int level = 2; level < GetParam().depth; ++level) {
        auto next = makeCollection(QStringLiteral("L%1").arg(level));
        PathPrimitive* taken = next.get();
        add(*inner, std::move(next));
        inner = taken;
    }
    auto insert = std::make_unique<PathPrimitive>();
    insert->initInsert(QStringLiteral("B"), {0, 0, 0}, 0.0, GetParam().columns, 1, 5.0, 5.0);
    add(*inner, named(std::move(insert), QStringLiteral("deep")));
    model.addPath(std::move(part), false);
    addParts(model, QStringLiteral("B>"));

    const QByteArray before = ProjectFile::toText(model);
    ASSERT_EQ(partsOf(textAfterLoading(before)), partsOf(savedText(model)));
    const std::string error = errorOf([&] {
        model.createLocalCopy(model.indexOf(findNamed(*model.root(), QStringLiteral("deep"))));
    });
    if (GetParam().refused) {
        EXPECT_EQ(error, "Error: the instance \"deep\" in part \"P\": primitives would lie 256 "
                         "levels below the document root, deeper than a project file holds - "
                         "the document stays as it was in file .\\PathDataModel line number " +
                             error.substr(error.rfind(' ') + 1));
        EXPECT_EQ(ProjectFile::toText(model), before);
    } else {
        EXPECT_EQ(error, "");
        EXPECT_EQ(findNamed(*model.root(), QStringLiteral("deep")), nullptr);
    }
    EXPECT_EQ(partsOf(textAfterLoading(ProjectFile::toText(model))), partsOf(savedText(model)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeepLocalCopies,
    ::testing::Values(DeepCopyCase{"CopyBesideTheDeepest", 254, 1, false},
                      DeepCopyCase{"CopyAtTheDeepest", 255, 1, true},
                      DeepCopyCase{"ArrayAboveTheDeepest", 253, 2, false},
                      DeepCopyCase{"ArrayAtTheDeepest", 254, 2, true}),
    [](const ::testing::TestParamInfo<DeepCopyCase>& info) {
        return std::string(info.param.name);
    });

// Accepting a generation adds its tool paths to the block, and so to every
// copy of it: 10,000 copies of 30 squares place 1.2 million pieces, and with
// an outline round each square more than the bound.
TEST(GenerationInABlock, AcceptIsRefusedWhereTheCopiesWouldPassTheBound)
{
    PathDataModel model;
    auto block = makeCollection(QStringLiteral("B"));
    for (int i = 0; i < 30; ++i) {
        add(*block, makeSquare(20.0 * i, 0.0, 10.0));
    }
    const QModelIndex blockIndex = model.addPath(std::move(block), true);
    addParts(model, QStringLiteral("A>B*100x100"));
    const QByteArray before = ProjectFile::toText(model);

    GenerationParams params;
    params.namePrefix = QStringLiteral("OUTLINE");
    params.offset = -1.0;
    params.endDepth = 2.0;
    params.tool = 1;
    model.beginGeneration(blockIndex, params);
    bool done = false;
    model.generate(&done);
    ASSERT_TRUE(model.hasGenerated());
    const std::string error = errorOf([&] { model.endGeneration(true); });
    EXPECT_NE(error.find("the instance \"A>B*100x100\" in part \"A\": the instance of block "
                         "\"B\" makes its part place more than 2000000 pieces"),
              std::string::npos)
        << error;
    EXPECT_TRUE(model.isGenerationOpen());
    model.endGeneration(false);
    EXPECT_EQ(ProjectFile::toText(model), before);
}

} // namespace
