#include "pathmodel/ProjectFile.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/InstanceNesting.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/ProjectFileReader.h"
#include "pathmodel/ProjectFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace {

const char* const kSource = ".\\ProjectFile";

[[noreturn]] void raiseFileError(const QString& message, int line)
{
    raiseError(message.toStdString(), kSource, line);
}

// What the document would refuse or fail on later, refused before it is
// touched: a part that a collection does not take (the document root would
// drop it in silence), and block instances that the walks of the tree cannot
// follow. An instance that would place more than they visit in good time is
// left out, so that the rest of the project opens.
void checkParts(PathPrimitive& savedRoot, ProjectFileReader& reader, QStringList& leftOut)
{
    for (const PathPrimitive* part : savedRoot.children()) {
        if (ProjectFileReader::lacksExtent(*part)) {
            ProjectFileReader::failAt(
                QStringLiteral("a part of type %1 without extent, which the document cannot hold")
                    .arg(PathPrimitive::typeKeyword(part->type())),
                reader.openingLine(savedRoot, *part));
        }
    }
    for (;;) {
        const std::vector<const PathPrimitive*> parts(savedRoot.children().begin(),
                                                      savedRoot.children().end());
        const InstanceNesting nesting(parts, PathDataModel::rootName());
        if (nesting.fault() == InstanceNesting::Fault::None) {
            return;
        }
        // The reader refuses a tree too deep before this: every fault has
        // its instance.
        const PathPrimitive& insert = *nesting.offendingInsert();
        const int line = reader.openingLine(savedRoot, insert);
        if (!nesting.isOverBound()) {
            ProjectFileReader::failAt(nesting.faultText(), line);
        }
        leftOut.append(
            QStringLiteral("%1 at line %2").arg(nesting.faultTextNamingInstance()).arg(line));
        insert.parent()->removeChild(const_cast<PathPrimitive*>(&insert));
    }
}

ProjectContent parseText(ProjectFileReader& reader)
{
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
            content.tree = PathPrimitive::load(reader);
            if (!content.tree->isChain() && !content.tree->isCollection()) {
                raiseFileError(QStringLiteral("damaged project file: the document saved at line "
                                              "%1 is neither a chain nor a collection")
                                   .arg(opening),
                               __LINE__);
            }
            checkParts(*content.tree, reader, content.leftOut);
            content.ids = reader.takeClaimedIds();
            content.treeOrigin = reader.treeOrigin();
        } else if (line == QLatin1String("CTDR BEGIN")) {
            content.tools = std::make_unique<ToolRepository>(true);
            content.tools->read(reader);
        } else if (line == QLatin1String("PPLIST BEGIN")) {
            content.lists = ToolPathList::read(reader);
            content.hasLists = true;
        } else if (ProjectFileReader::isBlockKeyword(
                       line.trimmed().section(QLatin1Char(' '), 0, 0).toStdString())) {
            reader.fail(
                QStringLiteral("\"%1\" outside the block it belongs to").arg(line.trimmed()));
        }
    }
    if (content.tree) {
        PathPrimitive::raiseIdCounterAbove(content.ids.highest());
    }
    return content;
}

} // namespace

QString ProjectFile::versionText()
{
    return QStringLiteral("DXFVantor V2.0.0");
}

void ProjectFile::write(ProjectFileWriter& out, const PathDataModel& model)
{
    out.put("VERSION_INFO\n");
    out.text(versionText());
    out.put('\n');
    model.root()->save(out, 0);
    model.toolRepository()->write(out);
    model.toolPathList()->write(out);
    out.flush();
}

QByteArray ProjectFile::toText(const PathDataModel& model)
{
    ProjectFileWriter out;
    write(out, model);
    return out.text();
}

void ProjectFile::save(const PathDataModel& model, const QString& fileName)
{
    const auto fail = [&fileName](const QString& step, const QFileDevice& file) {
        // A device that takes fewer bytes than offered without an error of
        // its own leaves Qt without a reason to tell.
        const QString reason = file.error() == QFileDevice::NoError
                                   ? QStringLiteral("the device took no more bytes")
                                   : file.errorString();
        raiseFileError(
            QStringLiteral("cannot write the project file %1: %2: %3").arg(fileName, step, reason),
            __LINE__);
    };
    // A device or a pipe is written as it is: putting a new file in its place
    // would replace the device itself. Everything else goes through a new
    // file that replaces the old one only once it is complete; until then,
    // and when saving fails, the old file stays as it was.
    const QFileInfo target(fileName);
    std::unique_ptr<QFileDevice> file;
    QSaveFile* replacement = nullptr;
    if (target.exists() && !target.isFile() && !target.isDir()) {
        file = std::make_unique<QFile>(fileName);
    } else {
        auto saveFile = std::make_unique<QSaveFile>(fileName);
        replacement = saveFile.get();
        file = std::move(saveFile);
    }
    // Unbuffered: a refusal shows in the write that met it. Buffered, it
    // would come only while closing, where a new file cut short is taken for
    // a whole one.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(QStringLiteral("opening it for writing failed"), *file);
    }
    ProjectFileWriter out(file.get());
    write(out, model);
    if (out.failed()) {
        fail(QStringLiteral("writing failed after %1 of %2 bytes")
                 .arg(out.written())
                 .arg(out.total()),
             *file);
    }
    if (replacement != nullptr) {
        if (!replacement->commit()) {
            fail(QStringLiteral("putting the new file in place of the old one failed"), *file);
        }
        return;
    }
    file->close();
    if (file->error() != QFileDevice::NoError) {
        fail(QStringLiteral("closing it failed"), *file);
    }
}

ProjectContent ProjectFile::parse(const QByteArray& bytes)
{
    ProjectFileReader reader(bytes);
    return parse(reader);
}

ProjectContent ProjectFile::parse(ProjectFileReader& reader)
{
    ProjectContent content = [&reader] {
        try {
            return parseText(reader);
        } catch (const ProjectFileReader::NotUtf8&) {
        } catch (const ErrorException&) {
            if (reader.restIsUtf8()) {
                throw;
            }
        }
        // Names and messages take the encoding of the whole file.
        reader.restartAsWindows1252();
        return parseText(reader);
    }();
    if (content.tree) {
        content.text = reader.heldText();
    }
    return content;
}

int ProjectContent::lineClaiming(unsigned id) const
{
    if (file) {
        file->seek(0);
        return ProjectFileReader::lineClaiming(*file, treeOrigin, id);
    }
    return ProjectFileReader::lineClaiming(text, treeOrigin, id);
}

ProjectContent ProjectFile::read(const QString& fileName)
{
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        raiseFileError(QStringLiteral("cannot open the project file %1: %2")
                           .arg(fileName, file->errorString()),
                       __LINE__);
    }
    const auto failedReading = [&] {
        if (file->error() != QFileDevice::NoError) {
            raiseFileError(QStringLiteral("cannot read the project file %1: %2")
                               .arg(fileName, file->errorString()),
                           __LINE__);
        }
    };
    // Read as it streams by: the file is never held whole.
    ProjectFileReader reader(*file);
    failedReading();
    ProjectContent content = parse(reader);
    failedReading();
    // Kept open for the lines of the tree's ids: the file read is the one
    // whose lines they name, even if another takes its name meanwhile.
    if (content.tree && content.text.isNull()) {
        content.file = std::move(file);
    }
    return content;
}
