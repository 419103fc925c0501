#pragma once

#include "dxf/dxfreader.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ProjectFile.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

// Imports a DXF file into the document as the "Import DXF" command does: every
// block that converts to something becomes a part, with its sources wrapped,
// all or none, and the instances over the bounds on what a part places left
// out and said in leftOut. Raises ErrorException as the reader and the model
// do.
inline void importDxf(PathDataModel& model, const std::string& path, QStringList* leftOut = nullptr)
{
    DXFReader reader;
    reader.readFile(path);
    std::vector<std::unique_ptr<PathPrimitive>> parts;
    for (unsigned b = 0; b < reader.blockCount(); ++b) {
        std::unique_ptr<PathPrimitive> part = reader.blockToPathPrimitive(b);
        if (part && !part->children().empty()) {
            parts.push_back(std::move(part));
        }
    }
    model.addParts(std::move(parts), true, leftOut);
}

// A project text without the root's id: every document has a root of its
// own, whose id no file changes. The root's is the only id line that is not
// indented.
inline QByteArray withoutRootId(QByteArray text)
{
    int start = -1;
    if (text.startsWith("ID ")) {
        start = 0;
    } else if (const int at = text.indexOf("\nID "); at >= 0) {
        start = at + 1;
    }
    if (start < 0) {
        return text;
    }
    const int end = text.indexOf('\n', start);
    text.remove(start, (end < 0 ? text.size() : end + 1) - start);
    return text;
}

// The document's project text, and that of a new document that loaded it,
// both without the root's id; raises ErrorException as the load does.
inline QByteArray savedText(const PathDataModel& model)
{
    return withoutRootId(ProjectFile::toText(model));
}
inline QByteArray textAfterLoading(const QByteArray& text)
{
    PathDataModel loaded;
    ProjectContent content = ProjectFile::parse(text);
    loaded.loadProject(content);
    return savedText(loaded);
}
