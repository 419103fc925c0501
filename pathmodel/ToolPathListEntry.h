#pragma once

#include <QList>

class ProjectFileReader;
class ProjectFileWriter;

// One tool path of a part's list: the ids of the primitives on the way from
// the document root down to the tool path, instances and their blocks
// included, and whether the tool path is cut and drawn in colour.
struct ToolPathListEntry
{
    ToolPathListEntry() = default;
    ToolPathListEntry(const QList<unsigned>& path, bool enabled) : active(enabled), idPath(path) {}

    // The PPL_ID block of the project file. read is called after the opening
    // line; it raises ErrorException for a damaged entry.
    void write(ProjectFileWriter& out) const;
    static ToolPathListEntry read(ProjectFileReader& reader);

    bool active = false;
    QList<unsigned> idPath;
};
