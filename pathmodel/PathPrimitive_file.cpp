#include "pathmodel/PathPrimitive.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/ProjectFileReader.h"
#include "pathmodel/ProjectFileWriter.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kBlock = "PATHPRIMITIVE";

// The words of the file, by the numbers of the kinds and connection types.
const char* const kTypeWords[] = {"UNKNOWN",  "LINE",  "ARC",        "POINT",
                                  "WAYPOINT", "CHAIN", "COLLECTION", "INSERT"};
const char* const kConnectWords[] = {"NONE", "LINE", "AUTOLINE"};

PrimitiveType typeFromWord(std::string_view word)
{
    for (int i = 1; i < 8; ++i) {
        if (word == kTypeWords[i]) {
            return static_cast<PrimitiveType>(i);
        }
    }
    return PrimitiveType::UNKNOWN;
}

AutoConnectType connectTypeFromWord(std::string_view word)
{
    if (word == "LINE") {
        return AutoConnectType::LINE;
    }
    if (word == "AUTOLINE") {
        return AutoConnectType::AUTOLINE;
    }
    return AutoConnectType::NONE;
}

const QString kNone = QStringLiteral("NONE");

// The lines of a primitive block that carry a field.
enum class Field
{
    None,
    Name,
    Type,
    Endpoint0,
    Endpoint1,
    Center,
    Radius,
    StartAngle,
    EndAngle,
    Closed,
    ToolId,
    FeedOverride,
    InsertedBlock,
    InsertAngle,
    InsertRows,
    InsertColumns,
    InsertRowSpacing,
    InsertColumnSpacing,
    WorkSafeDepth,
    AutoEndpoints,
    AutoConnectType,
    Removable,
    Movable,
    NameChangeable,
    TopLevelToolPath,
    InSeqVariable,
    DirChangeable,
    Id,
};

struct FieldKey
{
    std::string_view key;
    Field field;
};

// In the order save writes them.
constexpr FieldKey kFieldKeys[] = {
    {"NAME", Field::Name},
    {"TYPE", Field::Type},
    {"ENPOINT0", Field::Endpoint0},
    {"ENPOINT1", Field::Endpoint1},
    {"CENTER", Field::Center},
    {"RADIUS", Field::Radius},
    {"ARCANGLESTART", Field::StartAngle},
    {"ARCANGLEEND", Field::EndAngle},
    {"PRIMITIVE_CLOSED", Field::Closed},
    {"TOOLID", Field::ToolId},
    {"FEEDOVERRIDE", Field::FeedOverride},
    {"INSERTED_BLOCK", Field::InsertedBlock},
    {"INSERT_ORIENT_ANGLE", Field::InsertAngle},
    {"INSERT_ROWS", Field::InsertRows},
    {"INSERT_COLUMNS", Field::InsertColumns},
    {"INSERT_ROW_SPACE", Field::InsertRowSpacing},
    {"INSERT_COLUMN_SPACE", Field::InsertColumnSpacing},
    {"WORK_SAFE_DEPTH", Field::WorkSafeDepth},
    {"AUTO_ENDPOINTS", Field::AutoEndpoints},
    {"AUTOCONNECT_TYPE", Field::AutoConnectType},
    {"REMOVABLE", Field::Removable},
    {"MOVABLE", Field::Movable},
    {"NAME_CHANGABLE", Field::NameChangeable},
    {"TOPLEVELTOOLPATH", Field::TopLevelToolPath},
    {"IN_SEQ_VARIABLE", Field::InSeqVariable},
    {"DIR_CHANGABLE", Field::DirChangeable},
    {"ID", Field::Id},
};
constexpr std::size_t kFieldCount = sizeof kFieldKeys / sizeof kFieldKeys[0];

// The field of a key. The search starts at the key that follows the one
// found last, so that the lines of a saved block are each found at the first
// look; any other order is found all the same.
class FieldLookup
{
public:
    Field find(std::string_view key)
    {
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            const FieldKey& candidate = kFieldKeys[next_];
            next_ = next_ + 1 == kFieldCount ? 0 : next_ + 1;
            if (candidate.key == key) {
                return candidate.field;
            }
        }
        return Field::None;
    }

private:
    std::size_t next_ = 0;
};

const char* yesNo(bool flag)
{
    return flag ? "YES" : "NO";
}

} // namespace

void PathPrimitive::save(ProjectFileWriter& out, int depth) const
{
    const int typeNumber = static_cast<int>(type_);
    const int connectNumber = static_cast<int>(autoConnectType_);
    out.line(depth, "PATHPRIMITIVE", "BEGIN");
    out.textLine(depth, "NAME", name_.text());
    out.line(depth, "TYPE", kTypeWords[typeNumber >= 0 && typeNumber < 8 ? typeNumber : 0]);
    out.pointLine(depth, "ENPOINT0", endpoints_[0]);
    out.pointLine(depth, "ENPOINT1", endpoints_[1]);
    out.pointLine(depth, "CENTER", center());
    out.numberLine(depth, "RADIUS", radius());
    out.numberLine(depth, "ARCANGLESTART", startAngle());
    out.numberLine(depth, "ARCANGLEEND", endAngle());
    out.line(depth, "PRIMITIVE_CLOSED", yesNo(closed_));
    out.integerLine(depth, "TOOLID", toolId());
    out.numberLine(depth, "FEEDOVERRIDE", feedOverride());
    if (type_ == PrimitiveType::INSERT) {
        out.textLine(depth, "INSERTED_BLOCK", insertedBlock());
    } else {
        out.line(depth, "INSERTED_BLOCK", "NONE");
    }
    out.numberLine(depth, "INSERT_ORIENT_ANGLE", insertAngle());
    out.integerLine(depth, "INSERT_ROWS", insertRows());
    out.integerLine(depth, "INSERT_COLUMNS", insertColumns());
    out.numberLine(depth, "INSERT_ROW_SPACE", insertRowSpacing());
    out.numberLine(depth, "INSERT_COLUMN_SPACE", insertColumnSpacing());
    out.numberLine(depth, "WORK_SAFE_DEPTH", workSafeDepth());
    out.line(depth, "AUTO_ENDPOINTS", yesNo(autoEndpoints_));
    out.line(depth, "AUTOCONNECT_TYPE",
             kConnectWords[connectNumber >= 0 && connectNumber < 3 ? connectNumber : 0]);
    out.line(depth, "REMOVABLE", yesNo(removable_));
    out.line(depth, "MOVABLE", yesNo(movable_));
    out.line(depth, "NAME_CHANGABLE", yesNo(nameChangeable_));
    out.line(depth, "TOPLEVELTOOLPATH", yesNo(topLevelToolPath_));
    out.line(depth, "IN_SEQ_VARIABLE", yesNo(inSeqVariable_));
    out.line(depth, "DIR_CHANGABLE", yesNo(dirChangeable_));
    // The counter hands out no id above the highest a file may hold; should
    // one ever be found here, the file its reader would refuse is not
    // finished, and the file it was to replace stays as it was.
    if (id_ > kHighestId) {
        raiseError(QStringLiteral("the id %1 of \"%2\" is above %3, the highest a project file "
                                  "may hold - the project is not saved")
                       .arg(id_)
                       .arg(name_.text())
                       .arg(kHighestId)
                       .toStdString(),
                   ".\\PathPrimitive", __LINE__);
    }
    out.integerLine(depth, "ID", id_);
    for (const PathPrimitive* child : children_) {
        child->save(out, depth + 1);
    }
    out.line(depth, "PATHPRIMITIVE", "END");
}

std::unique_ptr<PathPrimitive> PathPrimitive::load(ProjectFileReader& reader, int depth)
{
    if (depth >= ProjectFileReader::kMaxNesting) {
        reader.fail(QStringLiteral("primitive blocks nested deeper than %1")
                        .arg(ProjectFileReader::kMaxNesting));
    }
    if (depth == 0) {
        shareKindNames();
    }
    // The id comes from the file, or after all of its ids: reading takes none
    // from the counter, so that whether a file loads does not depend on what
    // was made before.
    std::unique_ptr<PathPrimitive> p(new PathPrimitive(Unnumbered{}));
    if (depth == 0) {
        reader.startTree();
    }
    // The parts read so far, in order, linked through their parent pointers
    // until the block closes: then the list of parts is made once at its
    // size, and meanwhile nothing beyond the parts themselves holds them.
    struct PendingParts
    {
        PathPrimitive* first = nullptr;
        PathPrimitive* last = nullptr;
        std::size_t count = 0;

        void add(std::unique_ptr<PathPrimitive> part)
        {
            PathPrimitive* added = part.release();
            if (last == nullptr) {
                first = added;
            } else {
                last->parent_ = added;
            }
            last = added;
            ++count;
        }
        void handTo(PathPrimitive& parent)
        {
            parent.children_.reserve(count);
            for (PathPrimitive* part = first; part != nullptr;) {
                PathPrimitive* next = part->parent_;
                part->parent_ = &parent;
                parent.children_.push_back(part);
                part = next;
            }
            first = nullptr;
            last = nullptr;
            count = 0;
        }
        // A block that fails drops the parts it has read.
        ~PendingParts()
        {
            for (PathPrimitive* part = first; part != nullptr;) {
                PathPrimitive* next = part->parent_;
                part->parent_ = nullptr;
                delete part;
                part = next;
            }
        }
    };
    PendingParts parts;
    bool numbered = false;
    QString insertedBlock;
    FieldLookup fields;
    for (;;) {
        const ProjectLine line = reader.nextBlockLine(kBlock);
        if (line.key == kBlock) {
            if (line.value == "END") {
                break;
            }
            if (line.value != "BEGIN") {
                reader.fail(QStringLiteral("\"%1\" is neither BEGIN nor END")
                                .arg(ProjectFileReader::keyAndValue(line)));
            }
            parts.add(load(reader, depth + 1));
            continue;
        }
        switch (fields.find(line.key)) {
        case Field::Name:
            p->name_.set(reader.name(line.text));
            break;
        case Field::Type:
            p->type_ = typeFromWord(line.value);
            break;
        case Field::Endpoint0:
            p->endpoints_[0] = reader.point(line);
            break;
        case Field::Endpoint1:
            p->endpoints_[1] = reader.point(line);
            break;
        case Field::Center:
            p->setCenter(reader.point(line));
            break;
        case Field::Radius:
            p->setRadius(reader.real(line));
            break;
        case Field::StartAngle:
            p->setStartAngle(reader.real(line));
            break;
        case Field::EndAngle:
            p->setEndAngle(reader.real(line));
            break;
        case Field::FeedOverride:
            p->setRare(&RareFields::feedOverride, reader.real(line), 1.0);
            break;
        case Field::InsertAngle:
            p->setInsertAngle(reader.real(line));
            break;
        case Field::InsertRowSpacing:
            p->setRare(&RareFields::insertRowSpacing, reader.real(line), 0.0);
            break;
        case Field::InsertColumnSpacing:
            p->setRare(&RareFields::insertColumnSpacing, reader.real(line), 0.0);
            break;
        case Field::WorkSafeDepth:
            p->setWorkSafeDepth(reader.real(line));
            break;
        case Field::ToolId:
            p->setRare(&RareFields::toolId, reader.integer(line));
            break;
        case Field::InsertRows:
            p->setRare(&RareFields::insertRows, reader.integer(line));
            break;
        case Field::InsertColumns:
            p->setRare(&RareFields::insertColumns, reader.integer(line));
            break;
        case Field::Id:
            if (numbered) {
                reader.fail(QStringLiteral("a second ID line in one primitive block"));
            }
            p->id_ = reader.id(line);
            if (p->id_ > kHighestId) {
                reader.fail(
                    QStringLiteral("the id %1 is above %2, the highest a primitive may have")
                        .arg(p->id_)
                        .arg(kHighestId));
            }
            reader.claimId(p->id_);
            numbered = true;
            break;
        case Field::InsertedBlock:
            insertedBlock = reader.name(line.text);
            break;
        case Field::Closed:
            p->closed_ = ProjectFileReader::flag(line);
            break;
        case Field::AutoEndpoints:
            p->autoEndpoints_ = ProjectFileReader::flag(line);
            break;
        case Field::Removable:
            p->removable_ = ProjectFileReader::flag(line);
            break;
        case Field::Movable:
            p->movable_ = ProjectFileReader::flag(line);
            break;
        case Field::NameChangeable:
            p->nameChangeable_ = ProjectFileReader::flag(line);
            break;
        case Field::TopLevelToolPath:
            p->topLevelToolPath_ = ProjectFileReader::flag(line);
            break;
        case Field::InSeqVariable:
            p->inSeqVariable_ = ProjectFileReader::flag(line);
            break;
        case Field::DirChangeable:
            p->dirChangeable_ = ProjectFileReader::flag(line);
            break;
        case Field::AutoConnectType:
            p->autoConnectType_ = connectTypeFromWord(line.value);
            break;
        case Field::None:
            reader.passOver(line, kBlock);
            break;
        }
    }
    if (!numbered) {
        reader.addUnnumbered(p.get());
    }
    // Every other kind is saved with the word NONE here and never shows the
    // text: keeping it would give each of them the rare fields.
    if (p->type_ == PrimitiveType::INSERT || (!insertedBlock.isNull() && insertedBlock != kNone)) {
        p->rareFields().insertedBlock = std::move(insertedBlock);
    }
    if (parts.count != 0 && p->type_ != PrimitiveType::CHAIN &&
        p->type_ != PrimitiveType::COLLECTION) {
        reader.fail(QStringLiteral("a primitive of type %1 holds parts")
                        .arg(QLatin1String(kTypeWords[static_cast<int>(p->type_)])));
    }
    // Taken as they stand in the file: the chaining rules would reorder or
    // refuse what was saved.
    if (parts.count != 0) {
        parts.handTo(*p);
    }
    if (depth == 0) {
        numberUnnumbered(reader);
    }
    return p;
}

void PathPrimitive::numberUnnumbered(ProjectFileReader& reader)
{
    const std::vector<PathPrimitive*> unnumbered = reader.takeUnnumbered();
    if (unnumbered.empty()) {
        return;
    }
    // After every id of the file, and after every id made so far, so that
    // none can be the id of a primitive of the document either.
    const unsigned last = std::max(reader.highestClaimedId(), lastId());
    if (last > kHighestId || kHighestId - last < unnumbered.size()) {
        reader.fail(QStringLiteral("no id is left for the %1 primitive blocks without an ID line")
                        .arg(unnumbered.size()));
    }
    unsigned id = last;
    for (PathPrimitive* primitive : unnumbered) {
        primitive->id_ = ++id;
        reader.claimId(id);
    }
    raiseIdCounterAbove(id);
}
