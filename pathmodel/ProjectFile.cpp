#include "pathmodel/ProjectFile.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/InstanceNesting.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/ProjectFileReader.h"
#include "pathmodel/Tolerances.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

const char* const kSource = ".\\ProjectFile";

[[noreturn]] void raiseFileError(const QString& message, int line)
{
    raiseError(message.toStdString(), kSource, line);
}

// What the document would refuse or fail on later, refused before it is
// touched: a part that a collection does not take (the document root would
// drop it in silence), and block instances that the walks of the tree cannot
// follow.
void checkParts(const PathPrimitive& savedRoot, const ProjectFileReader& reader)
{
    std::vector<const PathPrimitive*> parts(savedRoot.children().begin(),
                                            savedRoot.children().end());
    for (const PathPrimitive* part : parts) {
        if (part->isDegenerate() && part->type() != PrimitiveType::POINT &&
            part->type() != PrimitiveType::WAYPOINT) {
            ProjectFileReader::failAt(
                QStringLiteral("a part of type %1 without extent, which the document cannot hold")
                    .arg(PathPrimitive::typeKeyword(part->type())),
                reader.openingLine(part));
        }
    }
    const InstanceNesting nesting(parts, PathDataModel::rootName());
    const PathPrimitive* insert = nesting.offendingInsert();
    switch (nesting.fault()) {
    case InstanceNesting::Fault::None:
        return;
    case InstanceNesting::Fault::TooDeep:
        ProjectFileReader::failAt(
            QStringLiteral("block instances nest more than %1 levels deep").arg(kMaxInsertDepth),
            reader.openingLine(insert));
    case InstanceNesting::Fault::Cycle:
        ProjectFileReader::failAt(
            QStringLiteral("the instance of block \"%1\" leads back into itself")
                .arg(insert->insertedBlock()),
            reader.openingLine(insert));
    }
}

} // namespace

QString ProjectFile::versionText()
{
    return QStringLiteral("DXFVantor V2.0.0");
}

QByteArray ProjectFile::toText(const PathDataModel& model)
{
    QString text;
    QTextStream stream(&text);
    stream << "VERSION_INFO\n" << versionText() << '\n';
    model.root()->save(stream, 0);
    model.toolRepository()->write(stream);
    model.toolPathList()->write(stream);
    stream.flush();
    return text.toUtf8();
}

void ProjectFile::save(const PathDataModel& model, const QString& fileName)
{
    const QByteArray bytes = toText(model);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        raiseFileError(QStringLiteral("cannot write the project file %1: %2")
                           .arg(fileName, file.errorString()),
                       __LINE__);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        raiseFileError(QStringLiteral("cannot write the project file %1: %2").arg(fileName, reason),
                       __LINE__);
    }
    if (!file.commit()) {
        raiseFileError(QStringLiteral("cannot write the project file %1: %2")
                           .arg(fileName, file.errorString()),
                       __LINE__);
    }
}

ProjectContent ProjectFile::parse(const QByteArray& bytes)
{
    ProjectFileReader reader(bytes);
    ProjectContent content;
    bool first = true;
    while (!reader.atEnd()) {
        const QString line = reader.nextLine();
        if (first) {
            content.outdated = line != QLatin1String("VERSION_INFO");
            first = false;
        }
        if (line == QLatin1String("VERSION_INFO")) {
            content.versionText = reader.nextLine();
        } else if (line == QLatin1String("PATHPRIMITIVE BEGIN")) {
            const int opening = reader.lineNumber();
            reader.forgetIds();
            content.tree = PathPrimitive::load(reader);
            if (!content.tree->isChain() && !content.tree->isCollection()) {
                raiseFileError(QStringLiteral("damaged project file: the document saved at line "
                                              "%1 is neither a chain nor a collection")
                                   .arg(opening),
                               __LINE__);
            }
            checkParts(*content.tree, reader);
            content.partIds = reader.claimedIds();
            content.partIds.remove(content.tree->id());
        } else if (line == QLatin1String("CTDR BEGIN")) {
            content.tools = std::make_unique<ToolRepository>(true);
            content.tools->read(reader);
        } else if (line == QLatin1String("PPLIST BEGIN")) {
            content.lists = ToolPathList::read(reader);
            content.hasLists = true;
        } else if (ProjectFileReader::isBlockKeyword(
                       line.trimmed().section(QLatin1Char(' '), 0, 0))) {
            reader.fail(
                QStringLiteral("\"%1\" outside the block it belongs to").arg(line.trimmed()));
        }
    }
    if (content.tree) {
        PathPrimitive::raiseIdCounterAbove(reader.highestId());
    }
    return content;
}

ProjectContent ProjectFile::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        raiseFileError(
            QStringLiteral("cannot open the project file %1: %2").arg(fileName, file.errorString()),
            __LINE__);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        raiseFileError(
            QStringLiteral("cannot read the project file %1: %2").arg(fileName, file.errorString()),
            __LINE__);
    }
    return parse(bytes);
}
