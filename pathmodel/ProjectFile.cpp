#include "pathmodel/ProjectFile.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/ProjectFileReader.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

const char* const kSource = ".\\ProjectFile";

[[noreturn]] void raiseFileError(const QString& message, int line)
{
    raiseError(message.toStdString(), kSource, line);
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
