/*
 * Keeps an ordered list of tool-path entries for each top-level part, keyed by the part's id. Each
 * entry is an id path from the walk's root down to a tool path, plus an active flag. sync and
 * legacyFixUp reconcile the lists with the paths the model's walk finds: they drop entries that
 * match no path and append unmatched paths as active entries. wayTo turns an entry back into model
 * indexes; resolve adds the placements of the instances on the way, and entriesFor adds them once
 * per array copy. Changes are announced through the model's emitToolPathListChanged, and write and
 * read carry the lists as nested PPLIST and PPL_ID blocks.
 */
#include "pathmodel/ToolPathList.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ProjectFileReader.h"
#include "pathmodel/ProjectFileWriter.h"
#include "pathmodel/ToolPathCollector.h"

#include <QHash>
#include <QVarLengthArray>
#include <QtDebug>

#include <utility>
#include <vector>

namespace {

const char* const kSource = ".\\ToolPathList";

// Joins the ids with '/' for warnings; for example {1, 4, 9} gives "1/4/9".
QString pathText(const QList<unsigned>& path)
{
    QStringList ids;
    for (const unsigned id : path) {
        ids.append(QString::number(id));
    }
    return ids.join(QLatin1Char('/'));
}

} // namespace

ToolPathList::ToolPathList(PathDataModel* model, ToolRepository* tools)
    : model_(model), tools_(tools)
{
    // A null model or a null repository is refused through raiseError.
    if (model == nullptr) {
        raiseError("Path Data Model not defined", kSource, 77);
    }
    if (tools == nullptr) {
        raiseError("Tool Repository not defined", kSource, 79);
    }
}

// Null when part is null or has no list yet; otherwise the result points into lists_.
const QList<ToolPathListEntry>* ToolPathList::listOf(const PathPrimitive* part) const
{
    if (part == nullptr) {
        return nullptr;
    }
    const auto it = lists_.constFind(part->id());
    return it == lists_.cend() ? nullptr : &it.value();
}

QList<ToolPathListEntry>* ToolPathList::listOf(const PathPrimitive* part)
{
    if (part == nullptr) {
        return nullptr;
    }
    const auto it = lists_.find(part->id());
    return it == lists_.end() ? nullptr : &it.value();
}

// Answers the walk's paths that no entry matched, in walk order. It sets *changed when it removes
// an entry and never clears it.
QList<QList<unsigned>> ToolPathList::dropStaleEntries(bool* changed)
{
    ToolPathCollector collector;
    model_->collectToolPaths(collector);
    const QList<QList<unsigned>>& paths = collector.paths;
    // Each entry takes the first path of the walk equal to its own (below the
    // root) that no entry before it took. Searching the walk for every entry
    // would take time growing with the square of the number of tool paths, so
    // the paths are found by their ids: the map gives the first untaken one
    // of equal paths, counted from 1 (0: none left), and each path the next
    // equal one after it.
    QHash<QList<unsigned>, qsizetype> firstUntaken;
    std::vector<qsizetype> nextEqual(static_cast<std::size_t>(paths.size()), -1);
    // Built backwards, so each key ends up at its earliest index: equal paths at 0, 2 and 5 leave
    // the map at 1 and chain nextEqual as 0→2, 2→5, 5→-1.
    for (qsizetype i = paths.size() - 1; i >= 0; --i) {
        qsizetype& first = firstUntaken[paths.at(i).mid(1)];
        nextEqual[static_cast<std::size_t>(i)] = first - 1;
        first = i + 1;
    }
    std::vector<bool> taken(static_cast<std::size_t>(paths.size()), false);
    // Each call hands out the next path of a chain. In the example above the map value 1 gives
    // path 0 and becomes 3, then path 2 is taken (value 6), then path 5 (value 0). A fourth equal
    // entry finds none and is dropped.
    const auto take = [&](const QList<unsigned>& idPath) {
        if (idPath.isEmpty()) {
            return false;
        }
        // The root's id is left out of the key, so an entry matches a walk path whatever root id
        // it holds.
        const auto found = firstUntaken.find(idPath.mid(1));
        if (found == firstUntaken.end() || found.value() == 0) {
            return false;
        }
        const qsizetype path = found.value() - 1;
        taken[static_cast<std::size_t>(path)] = true;
        found.value() = nextEqual[static_cast<std::size_t>(path)] + 1;
        return true;
    };
    // Kept entries are moved to the front in order, so each list keeps its order, less the dropped
    // entries.
    for (auto list = lists_.begin(); list != lists_.end(); ++list) {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < list->size(); ++i) {
            if (!take(list->at(i).idPath)) {
                *changed = true;
            } else {
                if (kept != i) {
                    (*list)[kept] = list->at(i);
                }
                ++kept;
            }
        }
        list->resize(kept);
    }
    QList<QList<unsigned>> unlisted;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (!taken[static_cast<std::size_t>(i)]) {
            unlisted.append(paths.at(i));
        }
    }
    return unlisted;
}

void ToolPathList::appendEntry(const QList<unsigned>& path)
{
    // The walk starts at the root, so every path it finds holds the root's
    // id and the top-level part's.
    if (path.size() >= 2) {
        // operator[] creates the part's list with its first entry; appended entries start active.
        lists_[path.at(1)].append(ToolPathListEntry(path, true));
    }
}

bool ToolPathList::sync()
{
    bool changed = false;
    const QList<QList<unsigned>> unlisted = dropStaleEntries(&changed);
    for (const QList<unsigned>& path : unlisted) {
        appendEntry(path);
        changed = true;
    }
    // Only a real change is announced.
    if (changed) {
        model_->emitToolPathListChanged();
    }
    return changed;
}

QList<QModelIndex> ToolPathList::wayTo(const ToolPathListEntry& entry) const
{
    QList<QModelIndex> indexes;
    try {
        // resolveIdPath is given isInsertOrHasTool as its test. An ErrorException from it leaves
        // only this entry out, with a warning, instead of reaching the caller.
        indexes = model_->resolveIdPath(entry.idPath, &ToolPathList::isInsertOrHasTool);
    } catch (const ErrorException& e) {
        qWarning().noquote() << "tool-path entry" << pathText(entry.idPath)
                             << "left out:" << QString::fromStdString(e.message());
        return {};
    }
    const PathPrimitive* last =
        indexes.isEmpty() ? nullptr : model_->primitiveFromIndex(indexes.last());
    // The resolution may stop short of the last id, so the last index must carry that id and a
    // nonzero tool id. An empty answer tells callers to skip the entry.
    if (last == nullptr || last->id() != entry.idPath.last() || last->toolId() == 0) {
        qWarning().noquote() << "tool-path entry" << pathText(entry.idPath)
                             << "left out: it leads to no tool path";
        return {};
    }
    return indexes;
}

bool ToolPathList::resolve(const ToolPathListEntry& entry, IndexWithTransformations* result) const
{
    const QList<QModelIndex> indexes = wayTo(entry);
    if (indexes.isEmpty()) {
        return false;
    }
    result->index = indexes.last();
    result->transformations.clear();
    // The innermost instance's placement first, the outermost last.
    for (int i = indexes.size() - 2; i >= 0; --i) {
        result->transformations.push_back(model_->transformationOf(indexes.at(i)));
    }
    return true;
}

void ToolPathList::appendCopies(const QList<QModelIndex>& way,
                                QList<IndexWithTransformations>& result) const
{
    // The instances on the way, innermost first as their placements are
    // applied, and the copy of each array that the placement at hand takes.
    // The way is as deep as the instances nest: room for it on the stack.
    QVarLengthArray<const PathPrimitive*, 8> instances;
    QVarLengthArray<int, 8> copies;
    // Same order as in resolve, innermost first, with every counter starting at copy 0.
    for (qsizetype i = way.size() - 2; i >= 0; --i) {
        instances.append(model_->primitiveFromIndex(way.at(i)));
        copies.append(0);
    }
    // Counts like an odometer whose innermost digit turns fastest. With an inner array of 2 copies
    // and an outer one of 3, the counters run (0,0), (1,0), (0,1), (1,1), (0,2), (1,2): six placed
    // copies.
    for (;;) {
        IndexWithTransformations placed;
        placed.index = way.last();
        placed.transformations.reserve(static_cast<std::size_t>(instances.size()));
        for (qsizetype i = 0; i < instances.size(); ++i) {
            placed.transformations.push_back(instances[i]->copyTransformation(copies[i]));
        }
        result.append(std::move(placed));
        // The innermost array's copies follow each other first, so that the
        // copies inside one copy of an outer block are cut together.
        qsizetype i = 0;
        while (i < instances.size() && ++copies[i] == instances[i]->arrayCopies()) {
            copies[i] = 0;
            ++i;
        }
        // Every counter rolled over, so every combination has been placed. With no instances on
        // the way, one copy is placed and the loop ends at once.
        if (i == instances.size()) {
            return;
        }
    }
}

QList<IndexWithTransformations> ToolPathList::entriesFor(const PathPrimitive* part,
                                                         bool active) const
{
    QList<IndexWithTransformations> result;
    const QList<ToolPathListEntry>* list = listOf(part);
    if (list == nullptr) {
        return result;
    }
    for (const ToolPathListEntry& entry : *list) {
        // Only entries in the requested state count; entries that no longer resolve are skipped
        // after wayTo's warning.
        if (entry.active != active) {
            continue;
        }
        const QList<QModelIndex> way = wayTo(entry);
        if (!way.isEmpty()) {
            appendCopies(way, result);
        }
    }
    return result;
}

int ToolPathList::count(const PathPrimitive* part) const
{
    const QList<ToolPathListEntry>* list = listOf(part);
    return list == nullptr ? 0 : static_cast<int>(list->size());
}

int ToolPathList::moveFlags(const PathPrimitive* part, int row) const
{
    const int n = count(part);
    if (row < 0 || row >= n) {
        return 0;
    }
    // Bit 2 means the row can move up and bit 1 that it can move down; with three rows, row 0
    // gives 1, row 1 gives 3 and row 2 gives 2.
    return (row > 0 ? 2 : 0) + (row < n - 1 ? 1 : 0);
}

void ToolPathList::move(const PathPrimitive* part, int row, bool up)
{
    if ((moveFlags(part, row) & (up ? 2 : 1)) == 0) {
        return;
    }
    // The flag test above ensures that the list exists and that both rows lie in range.
    listOf(part)->swapItemsAt(row, up ? row - 1 : row + 1);
    model_->emitToolPathListChanged();
}

bool ToolPathList::isActive(const PathPrimitive* part, int row) const
{
    if (row < 0 || row >= count(part)) {
        return false;
    }
    return listOf(part)->at(row).active;
}

void ToolPathList::setActive(const PathPrimitive* part, int row, bool active)
{
    if (row < 0 || row >= count(part)) {
        return;
    }
    ToolPathListEntry& entry = (*listOf(part))[row];
    // Setting the state the entry already has announces nothing.
    if (entry.active == active) {
        return;
    }
    entry.active = active;
    model_->emitToolPathListChanged();
}

QList<unsigned> ToolPathList::idPathAt(const PathPrimitive* part, int row) const
{
    if (row < 0 || row >= count(part)) {
        return {};
    }
    return listOf(part)->at(row).idPath;
}

IndexWithTransformations ToolPathList::selectionAt(const PathPrimitive* part, int row) const
{
    IndexWithTransformations result;
    // An out-of-range row and an entry that no longer resolves both give an empty
    // IndexWithTransformations.
    if (row < 0 || row >= count(part) || !resolve(listOf(part)->at(row), &result)) {
        return IndexWithTransformations();
    }
    return result;
}

void ToolPathList::setLists(const Lists& lists)
{
    // Replaces every list at once and announces it without comparing.
    lists_ = lists;
    model_->emitToolPathListChanged();
}

void ToolPathList::legacyFixUp()
{
    bool changed = false;
    const QList<QList<unsigned>> unlisted = dropStaleEntries(&changed);
    for (const QList<unsigned>& path : unlisted) {
        appendEntry(path);
        IndexWithTransformations resolved;
        // Each path the lists lacked is appended, then its tool path is marked top-level. When
        // that primitive is not a path, each of its children is marked instead.
        if (!resolve(ToolPathListEntry(path, true), &resolved)) {
            continue;
        }
        PathPrimitive* toolPath = model_->primitiveFromIndex(resolved.index);
        if (toolPath->isPath()) {
            toolPath->setTopLevelToolPath(true);
        } else {
            for (PathPrimitive* child : toolPath->children()) {
                child->setTopLevelToolPath(true);
            }
        }
    }
    // Announces unconditionally, unlike sync.
    model_->emitToolPathListChanged();
}

bool ToolPathList::isInsertOrHasTool(const PathPrimitive* primitive)
{
    // A null primitive gives false.
    return primitive != nullptr && (primitive->isInsert() || primitive->toolId() != 0);
}

void ToolPathListEntry::write(ProjectFileWriter& out) const
{
    // One PPL_ACTIVE line and one PPENTRY line per id, in path order, between the BEGIN and END
    // lines that read expects.
    out.put("PPL_ID BEGIN\n");
    out.integerLine(0, "PPL_ACTIVE", active ? 1 : 0);
    for (const unsigned id : idPath) {
        out.integerLine(0, "PPENTRY", id);
    }
    out.put("PPL_ID END\n");
}

ToolPathListEntry ToolPathListEntry::read(ProjectFileReader& reader)
{
    constexpr std::string_view block = "PPL_ID";
    ToolPathListEntry entry;
    for (;;) {
        const ProjectLine line = reader.nextBlockLine(block);
        // The block's own key closes it; any value other than END is reported as a damaged block.
        if (line.key == block) {
            if (line.value != "END") {
                reader.fail(QStringLiteral("\"%1\" inside a PPL_ID block")
                                .arg(ProjectFileReader::keyAndValue(line)));
            }
            return entry;
        }
        if (line.key == "PPL_ACTIVE") {
            // Any nonzero integer counts as active.
            entry.active = reader.integer(line) != 0;
        } else if (line.key == "PPENTRY") {
            if (line.value.empty()) {
                reader.fail(QStringLiteral("PPENTRY without an id"));
            }
            entry.idPath.append(reader.id(line));
        } else {
            // Keys this block does not know are handed to passOver.
            reader.passOver(line, block);
        }
    }
}

void ToolPathList::write(ProjectFileWriter& out) const
{
    out.put("PPLIST BEGIN\n");
    // Lists are written in the container's order and entries in list order. read regroups them by
    // the id at position 1, so the order inside each list survives a save.
    for (const QList<ToolPathListEntry>& list : lists_) {
        for (const ToolPathListEntry& entry : list) {
            entry.write(out);
        }
    }
    out.put("PPLIST END\n");
}

ToolPathList::Lists ToolPathList::read(ProjectFileReader& reader)
{
    constexpr std::string_view block = "PPLIST";
    Lists lists;
    for (;;) {
        const ProjectLine line = reader.nextBlockLine(block);
        if (line.key == block) {
            if (line.value != "END") {
                reader.fail(QStringLiteral("\"%1\" inside a PPLIST block")
                                .arg(ProjectFileReader::keyAndValue(line)));
            }
            return lists;
        }
        if (line.key == "PPL_ID") {
            if (line.value != "BEGIN") {
                reader.fail(QStringLiteral("\"%1\" outside a PPL_ID block")
                                .arg(ProjectFileReader::keyAndValue(line)));
            }
            const ToolPathListEntry entry = ToolPathListEntry::read(reader);
            // Without the top-level part's id the entry belongs to no list.
            if (entry.idPath.size() < 2) {
                reader.fail(QStringLiteral("a tool-path entry with fewer than two ids"));
            }
            // Entries are appended in file order to the list of their top-level part.
            lists[entry.idPath.at(1)].append(entry);
        } else {
            reader.passOver(line, block);
        }
    }
}
