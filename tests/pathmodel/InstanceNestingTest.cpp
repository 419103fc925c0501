#include "ModelTestSupport.h"

#include "pathmodel/InstanceNesting.h"
#include "pathmodel/ProjectFile.h"
#include "pathmodel/ToolPathCollector.h"
#include "pathmodel/ToolPathList.h"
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
// B none, C one of A. Every part holds a line and a collection with its
// instances, each named "<part>><instance as described>".
void addParts(PathDataModel& model, const QString& description)
{
    for (const QString& part : description.split(QLatin1Char(';'))) {
        const QString name = part.section(QLatin1Char('>'), 0, 0);
        const QString blocks = part.section(QLatin1Char('>'), 1);
        auto collection = makeCollection(name);
        add(*collection, makeLine({0, 0, 0}, {1, 0, 0}));
        auto inner = makeCollection(QStringLiteral("INNER"));
        for (const QString& block : blocks.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            add(*inner, named(makeDescribedInsert(block), name + QLatin1Char('>') + block));
        }
        if (inner->childCount() > 0) {
            add(*collection, std::move(inner));
        }
        model.addPath(std::move(collection), false);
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
                       "the instance of block \"A\" leads back into itself at line %1"},
        RefusedNesting{"TooManyCopies", QStringLiteral("A>B*400x251;B>"), "A>B*400x251",
                       "the instance of block \"B\" makes its part place more than 100000 "
                       "copies of blocks at line %1"},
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

} // namespace
