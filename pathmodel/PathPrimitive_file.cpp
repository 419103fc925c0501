#include "pathmodel/PathPrimitive.h"

#include "pathmodel/ProjectFileReader.h"
#include "pathmodel/ProjectFileWriter.h"

namespace {

const QString kBlock = QStringLiteral("PATHPRIMITIVE");

// The words of the file, by the numbers of the kinds and connection types.
const char* const kTypeWords[] = {"UNKNOWN",  "LINE",  "ARC",        "POINT",
                                  "WAYPOINT", "CHAIN", "COLLECTION", "INSERT"};
const char* const kConnectWords[] = {"NONE", "LINE", "AUTOLINE"};

PrimitiveType typeFromWord(QStringView word)
{
    for (int i = 1; i < 8; ++i) {
        if (word == QLatin1String(kTypeWords[i])) {
            return static_cast<PrimitiveType>(i);
        }
    }
    return PrimitiveType::UNKNOWN;
}

AutoConnectType connectTypeFromWord(QStringView word)
{
    if (word == QLatin1String("LINE")) {
        return AutoConnectType::LINE;
    }
    if (word == QLatin1String("AUTOLINE")) {
        return AutoConnectType::AUTOLINE;
    }
    return AutoConnectType::NONE;
}

const QString kNone = QStringLiteral("NONE");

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
    auto p = std::make_unique<PathPrimitive>();
    reader.noteOpening(p.get(), reader.lineNumber());
    bool numbered = false;
    QString insertedBlock;
    for (;;) {
        const ProjectLine line = reader.nextBlockLine(kBlock);
        const QStringView key = line.key;
        if (key == kBlock) {
            if (line.value == QLatin1String("END")) {
                break;
            }
            if (line.value != QLatin1String("BEGIN")) {
                reader.fail(
                    QStringLiteral("\"%1 %2\" is neither BEGIN nor END").arg(key, line.value));
            }
            // Taken as it stands in the file: the chaining rules would reorder
            // or refuse what was saved.
            std::unique_ptr<PathPrimitive> child = load(reader, depth + 1);
            child->parent_ = p.get();
            p->children_.push_back(child.release());
        } else if (key == QLatin1String("NAME")) {
            p->name_.set(reader.name(line.text));
        } else if (key == QLatin1String("TYPE")) {
            p->type_ = typeFromWord(line.value);
        } else if (key == QLatin1String("ENPOINT0")) {
            p->endpoints_[0] = reader.point(line);
        } else if (key == QLatin1String("ENPOINT1")) {
            p->endpoints_[1] = reader.point(line);
        } else if (key == QLatin1String("CENTER")) {
            p->setCenter(reader.point(line));
        } else if (key == QLatin1String("RADIUS")) {
            p->setRadius(reader.real(line));
        } else if (key == QLatin1String("ARCANGLESTART")) {
            p->setStartAngle(reader.real(line));
        } else if (key == QLatin1String("ARCANGLEEND")) {
            p->setEndAngle(reader.real(line));
        } else if (key == QLatin1String("FEEDOVERRIDE")) {
            p->setRare(&RareFields::feedOverride, reader.real(line), 1.0);
        } else if (key == QLatin1String("INSERT_ORIENT_ANGLE")) {
            p->setInsertAngle(reader.real(line));
        } else if (key == QLatin1String("INSERT_ROW_SPACE")) {
            p->setRare(&RareFields::insertRowSpacing, reader.real(line), 0.0);
        } else if (key == QLatin1String("INSERT_COLUMN_SPACE")) {
            p->setRare(&RareFields::insertColumnSpacing, reader.real(line), 0.0);
        } else if (key == QLatin1String("WORK_SAFE_DEPTH")) {
            p->setWorkSafeDepth(reader.real(line));
        } else if (key == QLatin1String("TOOLID")) {
            p->setRare(&RareFields::toolId, reader.integer(line));
        } else if (key == QLatin1String("INSERT_ROWS")) {
            p->setRare(&RareFields::insertRows, reader.integer(line));
        } else if (key == QLatin1String("INSERT_COLUMNS")) {
            p->setRare(&RareFields::insertColumns, reader.integer(line));
        } else if (key == QLatin1String("ID")) {
            if (numbered) {
                reader.fail(QStringLiteral("a second ID line in one primitive block"));
            }
            p->id_ = reader.id(line);
            if (p->id_ > kHighestLoadableId) {
                reader.fail(QStringLiteral("the id %1 leaves no room for the ids of new primitives")
                                .arg(p->id_));
            }
            reader.claimId(p->id_);
            numbered = true;
        } else if (key == QLatin1String("INSERTED_BLOCK")) {
            insertedBlock = reader.name(line.text);
        } else if (key == QLatin1String("PRIMITIVE_CLOSED")) {
            p->closed_ = ProjectFileReader::flag(line);
        } else if (key == QLatin1String("AUTO_ENDPOINTS")) {
            p->autoEndpoints_ = ProjectFileReader::flag(line);
        } else if (key == QLatin1String("REMOVABLE")) {
            p->removable_ = ProjectFileReader::flag(line);
        } else if (key == QLatin1String("MOVABLE")) {
            p->movable_ = ProjectFileReader::flag(line);
        } else if (key == QLatin1String("NAME_CHANGABLE")) {
            p->nameChangeable_ = ProjectFileReader::flag(line);
        } else if (key == QLatin1String("TOPLEVELTOOLPATH")) {
            p->topLevelToolPath_ = ProjectFileReader::flag(line);
        } else if (key == QLatin1String("IN_SEQ_VARIABLE")) {
            p->inSeqVariable_ = ProjectFileReader::flag(line);
        } else if (key == QLatin1String("DIR_CHANGABLE")) {
            p->dirChangeable_ = ProjectFileReader::flag(line);
        } else if (key == QLatin1String("AUTOCONNECT_TYPE")) {
            p->autoConnectType_ = connectTypeFromWord(line.value);
        } else {
            reader.passOver(line, kBlock);
        }
    }
    if (!numbered) {
        reader.claimId(p->id_);
    }
    // Every other kind is saved with the word NONE here and never shows the
    // text: keeping it would give each of them the rare fields.
    if (p->type_ == PrimitiveType::INSERT || (!insertedBlock.isNull() && insertedBlock != kNone)) {
        p->rareFields().insertedBlock = std::move(insertedBlock);
    }
    if (!p->children_.empty() && p->type_ != PrimitiveType::CHAIN &&
        p->type_ != PrimitiveType::COLLECTION) {
        reader.fail(QStringLiteral("a primitive of type %1 holds parts")
                        .arg(QLatin1String(kTypeWords[static_cast<int>(p->type_)])));
    }
    return p;
}
