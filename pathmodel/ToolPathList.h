#pragma once

#include "pathmodel/IndexWithTransformations.h"
#include "pathmodel/ToolPathListEntry.h"

#include <QList>
#include <QMap>

class PathDataModel;
class PathPrimitive;
class ProjectFileReader;
class ProjectFileWriter;
class ToolRepository;

// The cutting order of the tool paths of every top-level part, each entry
// switchable on and off. The lists are keyed by the id of the top-level part,
// element 1 of every id path in them; a primitive that is not a top-level part
// simply has an empty list. Changes are announced through the model's
// toolPathListChanged.
class ToolPathList
{
public:
    using Lists = QMap<unsigned, QList<ToolPathListEntry>>;

    // Raises ErrorException for a null model or repository.
    ToolPathList(PathDataModel* model, ToolRepository* tools);

    // Brings the lists in step with the tree: entries whose tool path is gone
    // are dropped, new tool paths are appended enabled; the others keep their
    // place and flag. True when anything changed.
    bool sync();

    // The entries of the part with this active flag, in list order, each
    // resolved. A tool path reached through block arrays is cut once for
    // every copy they place: its entry gives one placement per copy, the
    // copies of the innermost array first. An entry whose path no longer
    // leads to a primitive is left out (and reported on the console) until
    // the next sync drops it.
    QList<IndexWithTransformations> entriesFor(const PathPrimitive* part, bool active) const;
    int count(const PathPrimitive* part) const;
    // 2 when the row can move up, plus 1 when it can move down; 0 outside.
    int moveFlags(const PathPrimitive* part, int row) const;
    void move(const PathPrimitive* part, int row, bool up);
    bool isActive(const PathPrimitive* part, int row) const;
    void setActive(const PathPrimitive* part, int row, bool active);
    QList<unsigned> idPathAt(const PathPrimitive* part, int row) const;
    // The default value outside the range or for a path that does not resolve.
    // Through block arrays, the placement of the first copy of each.
    IndexWithTransformations selectionAt(const PathPrimitive* part, int row) const;

    const Lists& lists() const { return lists_; }
    // Replaces every list, as reading a project file does, and announces it.
    void setLists(const Lists& lists);

    // The PPLIST block of the project file. read is called after the opening
    // line and only returns the lists; a damaged block raises ErrorException
    // naming the line.
    void write(ProjectFileWriter& out) const;
    static Lists read(ProjectFileReader& reader);

    // The repair after loading a file written without version information:
    // stale entries go, every unlisted tool path is listed enabled and marked
    // as a top-level tool path (its direct children when it is no path).
    void legacyFixUp();

    // The filter of the resolution: instances and primitives with a tool.
    static bool isInsertOrHasTool(const PathPrimitive* primitive);

private:
    const QList<ToolPathListEntry>* listOf(const PathPrimitive* part) const;
    QList<ToolPathListEntry>* listOf(const PathPrimitive* part);
    // Steps shared by sync and the repair: drops the entries whose path the
    // walk no longer finds and answers the paths that have no entry yet, in
    // walk order.
    QList<QList<unsigned>> dropStaleEntries(bool* changed);
    void appendEntry(const QList<unsigned>& path);
    // The model indexes of the instances on the way to the entry's tool path,
    // outermost first, and last of the tool path itself; empty when the entry
    // leads to no tool path.
    QList<QModelIndex> wayTo(const ToolPathListEntry& entry) const;
    // The entry placed by the first copy of every array on its way.
    bool resolve(const ToolPathListEntry& entry, IndexWithTransformations* result) const;
    // Appends the tool path at the end of way once for every copy of the
    // arrays on the way.
    void appendCopies(const QList<QModelIndex>& way, QList<IndexWithTransformations>& result) const;

    Lists lists_;
    PathDataModel* model_;
    ToolRepository* tools_;
};
