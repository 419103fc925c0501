/*
 * Presents a tree of PathPrimitive parts under a root collection as a one-column Qt item model:
 * each index carries its primitive as its internal pointer, and the invalid index stands for the
 * root. Edits to the tree's structure run inside changeStructure or asOneChange. Edits that could
 * break how instances find their blocks first pass InstanceNesting through checkNesting, which
 * raises before anything is touched. While changeDepth_ is above zero, the tool-path list sync and
 * the toolPathListChanged and pathDataChanged signals are only marked as owed, and finishChange
 * sends them. Two lookup maps, each tied to one container, speed up rows and id searches in
 * containers with many children.
 */
#include "pathmodel/PathDataModel.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/InstanceNesting.h"
#include "pathmodel/PathPrimitiveDestructionCallback.h"
#include "pathmodel/PrimitiveName.h"
#include "pathmodel/ProjectFile.h"
#include "pathmodel/ToolPathCollector.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"

#include <QColor>

#include <algorithm>
#include <utility>

namespace {

// Passed as the source argument of every raiseError in this file, together with a line number.
const char* const kSource = ".\\PathDataModel";

// Below this many children a plain search of a container is as quick as a map
// of its children.
constexpr int kMappedChildren = 64;

} // namespace

// Reports each primitive that a removal or replacement is about to delete, so
// that holders of its index drop it while it still resolves.
class PathDataModel::RemoveCallBack : public PathPrimitiveDestructionCallback
{
public:
    // The model is not owned. The callback lives only on the stack of the removal that uses it.
    explicit RemoveCallBack(PathDataModel* model) : model_(model) {}
    // onPrimitiveDestroyed asks indexOf for the primitive's index, so this must run before the
    // primitive leaves its parent.
    void notify(PathPrimitive* primitive) override { model_->onPrimitiveDestroyed(primitive); }

private:
    PathDataModel* model_;
};

PathDataModel::PathDataModel(QObject* parent) : QAbstractItemModel(parent)
{
    // The root is a collection from the start, so the top-level parts are appended to it as
    // children.
    root_.initCollection();
    root_.setName(rootName());
    toolRepository_ = std::make_unique<ToolRepository>(true);
    // Created after the repository, because the list is handed the repository's pointer.
    toolPathList_ = std::make_unique<ToolPathList>(this, toolRepository_.get());
}

PathDataModel::~PathDataModel() = default;

// ---------------------------------------------------------------------------
// The item model

QModelIndex PathDataModel::index(int row, int column, const QModelIndex& parent) const
{
    // An index without a primitive has no children to point into.
    if (parent.isValid() && parent.internalPointer() == nullptr) {
        return QModelIndex();
    }
    const PathPrimitive* p = primitiveFromIndex(parent);
    // Any row with no child, and any negative column, gives the invalid index. Columns above zero
    // are still accepted.
    PathPrimitive* child = p->childAt(row);
    if (child == nullptr || column < 0) {
        return QModelIndex();
    }
    return createIndex(row, column, child);
}

QModelIndex PathDataModel::parent(const QModelIndex& child) const
{
    if (!child.isValid()) {
        return QModelIndex();
    }
    const auto* p = static_cast<const PathPrimitive*>(child.internalPointer());
    // Children of the root, and the root itself, report the invalid index as their parent, because
    // the invalid index is the root.
    if (p == nullptr || p->parent() == nullptr || p->parent() == &root_) {
        return QModelIndex();
    }
    const PathPrimitive* q = p->parent();
    // q is never the root here. Its row is 0 only when q has no parent of its own. The child's
    // column is kept.
    const int row = q->parent() == nullptr ? 0 : rowOf(q);
    return createIndex(row, child.column(), q);
}

int PathDataModel::rowCount(const QModelIndex& parent) const
{
    // Matches index: an index without a primitive reports no rows.
    if (parent.isValid() && parent.internalPointer() == nullptr) {
        return 0;
    }
    return primitiveFromIndex(parent)->childCount();
}

int PathDataModel::columnCount(const QModelIndex& /*parent*/) const
{
    return 1;
}

QVariant PathDataModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ForegroundRole) {
        if (!index.isValid()) {
            // The invalid index, which is the root, is drawn dark yellow.
            return QColor(100, 100, 0, 255);
        }
        const PathPrimitive* p = primitiveFromIndex(index);
        // Only a path with no tool (toolId 0) is blue. Other primitives, and paths that have a
        // tool, are black.
        if (!p->isPath() || p->toolId() != 0) {
            return QColor(0, 0, 0, 255);
        }
        return QColor(0, 0, 255, 255);
    }
    // Only column 0 has text, which is the primitive's name.
    if (role == Qt::DisplayRole && index.isValid() && index.column() == 0 &&
        index.internalPointer() != nullptr) {
        return primitiveFromIndex(index)->name();
    }
    return QVariant();
}

QVariant PathDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QVariant();
    }
    if (section == 0) {
        return tr("Paths");
    }
    // A second header section is answered, although columnCount reports one column.
    if (section == 1) {
        return tr("Value");
    }
    return QVariant();
}

Qt::ItemFlags PathDataModel::flags(const QModelIndex& index) const
{
    // Qt's item model contract gives the invisible root no flags.
    if (!index.isValid() || index.internalPointer() == nullptr) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---------------------------------------------------------------------------
// Indexes and the services of the tool-path lists

PathPrimitive* PathDataModel::primitiveFromIndex(const QModelIndex& index) const
{
    if (!index.isValid()) {
        // const_cast because root_ is a member and this method is const. Callers may change the
        // root through the result.
        return const_cast<PathPrimitive*>(&root_);
    }
    // The pointer is trusted as it stands. An index kept past its primitive's deletion points at
    // freed memory, which is why removals invalidate selections first.
    return static_cast<PathPrimitive*>(index.internalPointer());
}

QModelIndex PathDataModel::indexOf(const PathPrimitive* primitive) const
{
    // The root and parentless primitives have no index of their own.
    if (primitive == nullptr || primitive->parent() == nullptr) {
        return QModelIndex();
    }
    return createIndex(rowOf(primitive), 0, primitive);
}

// Requires a primitive with a parent. A cheap check for the last row comes first, then a direct
// search for small containers. For large ones a row map is kept for one container at a time and is
// rebuilt at most once per call.
int PathDataModel::rowOf(const PathPrimitive* primitive) const
{
    const PathPrimitive* parent = primitive->parent();
    const int count = parent->childCount();
    // Generated parts are appended.
    if (count > 0 && parent->childAt(count - 1) == primitive) {
        return count - 1;
    }
    if (count < kMappedChildren) {
        return parent->indexOfChild(primitive);
    }
    // Attempt 0 tries the map as it stands. If it belongs to another container or gives a wrong
    // row, it is rebuilt and attempt 1 looks again. For example, with 100 children and a map built
    // for another container, attempt 0 rebuilds and attempt 1 finds row 40.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (rowsOfChildrenOwner_ == parent) {
            const auto found = rowsOfChildren_.constFind(primitive);
            // Each hit is checked against the container's current child at that row, so a map made
            // stale by an insertion, move or removal is never believed.
            if (found != rowsOfChildren_.constEnd() && found.value() < count &&
                parent->childAt(found.value()) == primitive) {
                return found.value();
            }
        }
        if (attempt == 0) {
            // A removal leaves a null in the place of each child it has
            // already deleted; the others keep their rows.
            rowsOfChildren_.clear();
            rowsOfChildren_.reserve(count);
            for (int i = 0; i < count; ++i) {
                // Several nulls share one key, and a later insert replaces an earlier one, so the
                // null key keeps its last row.
                rowsOfChildren_.insert(parent->childAt(i), i);
            }
            rowsOfChildrenOwner_ = parent;
        }
    }
    // Only a primitive that is not among its parent's children gets here. createIndex is then
    // handed row -1.
    return -1;
}

Transformation PathDataModel::transformationOf(const QModelIndex& index) const
{
    if (!index.isValid()) {
        // The root has no insert transformation, so it is given a default-constructed one.
        return Transformation();
    }
    return primitiveFromIndex(index)->insertTransformation();
}

// Element 0 is not looked up, since the walk starts at the root. Each later id picks a child of
// the previous match, and a missing id raises. Only the steps that the filter accepts, or all
// steps when there is no filter, add an index, in order from the top down.
QList<QModelIndex> PathDataModel::resolveIdPath(const QList<unsigned>& idPath,
                                                PrimitiveFilter filter) const
{
    QList<QModelIndex> result;
    const PathPrimitive* cur = &root_;
    for (int i = 1; i < idPath.size(); ++i) {
        // Preset to -1, because childWithId writes the row only when it answers from its map.
        // Otherwise indexOf finds the row.
        int row = -1;
        cur = childWithId(cur, idPath.at(i), &row);
        if (cur == nullptr) {
            raiseError("wrong search path", kSource, 813);
        }
        if (filter == nullptr || filter(cur)) {
            result.append(row >= 0 ? createIndex(row, 0, cur) : indexOf(cur));
        }
    }
    return result;
}

// Instances and small containers use findChildById, which is given the root as well. Larger
// containers use an id-to-row map kept for one container, checked on each hit and rebuilt at most
// once, like rowOf's map.
PathPrimitive* PathDataModel::childWithId(const PathPrimitive* parent, unsigned id, int* row) const
{
    const int count = parent->childCount();
    if (parent->isInsert() || count < kMappedChildren) {
        return parent->findChildById(id, &root_);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (rowsOwner_ == parent) {
            const auto found = rowsById_.constFind(id);
            if (found != rowsById_.constEnd() && found.value() < count &&
                parent->childAt(found.value())->id() == id) {
                *row = found.value();
                return parent->childAt(found.value());
            }
        }
        if (attempt == 0) {
            rowsById_.clear();
            rowsById_.reserve(count);
            // Backwards, so that the first of equal ids is kept, as a search
            // would find it.
            for (int i = count - 1; i >= 0; --i) {
                rowsById_.insert(parent->childAt(i)->id(), i);
            }
            rowsOwner_ = parent;
        }
    }
    // The id is not among the container's children even after a rebuild.
    return nullptr;
}

void PathDataModel::collectToolPaths(ToolPathCollector& collector) const
{
    // The root is passed along so that instances can look up their blocks among the top-level
    // parts.
    root_.visitToolPaths(collector, &root_);
}

void PathDataModel::emitToolPathListChanged()
{
    // Inside a change, only one announcement goes out, sent by finishChange once the outermost
    // change ends.
    if (changeDepth_ > 0) {
        listChangeOwed_ = true;
        return;
    }
    emit toolPathListChanged();
}

void PathDataModel::syncToolPathLists()
{
    if (changeDepth_ > 0) {
        syncOwed_ = true;
        return;
    }
    toolPathList_->sync();
}

void PathDataModel::announcePathData()
{
    if (changeDepth_ > 0) {
        dataChangeOwed_ = true;
        return;
    }
    emit pathDataChanged();
}

// Inner levels only lower the depth. The outermost call ends an open model reset, runs an owed
// sync, then sends owed signals. For example, at depth 2 this only lowers it to 1; at depth 1 it
// does the flush.
void PathDataModel::finishChange()
{
    if (changeDepth_ > 1) {
        --changeDepth_;
        return;
    }
    try {
        // The flag is cleared before endResetModel, so a failing endResetModel is not ended again
        // later.
        if (std::exchange(resetOpen_, false)) {
            endResetModel();
        }
        // Still inside the change, so that the synchronisation's
        // announcement is the one owed.
        if (std::exchange(syncOwed_, false)) {
            toolPathList_->sync();
        }
    } catch (...) {
        // If the reset or the sync raises, the depth still drops to zero, so later notifications
        // are not deferred for good. The owed signal flags stay set for the next finishChange.
        changeDepth_ = 0;
        throw;
    }
    // The depth is zero before the signals go out, so a handler that calls back into the model
    // gets immediate notifications.
    changeDepth_ = 0;
    if (std::exchange(listChangeOwed_, false)) {
        emit toolPathListChanged();
    }
    if (std::exchange(dataChangeOwed_, false)) {
        emit pathDataChanged();
    }
}

// ---------------------------------------------------------------------------
// Adding parts

QModelIndex PathDataModel::addPath(std::unique_ptr<PathPrimitive> primitive, bool wrap)
{
    // A null part adds nothing and answers the invalid index.
    if (!primitive) {
        return QModelIndex();
    }
    if (wrap) {
        primitive = wrapSources(std::move(primitive));
    }
    // Kept before the move into append, so that the new part's index can still be found.
    PathPrimitive* added = primitive.get();
    bool taken = false;
    changeStructure([&] { taken = root_.append(primitive); });
    announcePathData();
    // When the root declines the part, the answer is the invalid index.
    return taken ? indexOf(added) : QModelIndex();
}

QList<QModelIndex> PathDataModel::addParts(std::vector<std::unique_ptr<PathPrimitive>> parts,
                                           bool wrap, QStringList* leftOut)
{
    if (wrap) {
        for (std::unique_ptr<PathPrimitive>& part : parts) {
            part = wrapSources(std::move(part));
        }
    }
    // The drawing's instances were checked among its own blocks; here they
    // find their blocks among the document's parts as well, and their pieces
    // are counted.
    const std::size_t own = root_.children().size();
    // Each round checks the document's parts together with the new ones. A round either raises,
    // leaves the loop with no fault left, or removes one offending instance and tries again.
    for (;;) {
        std::vector<const PathPrimitive*> all = this->parts();
        for (const std::unique_ptr<PathPrimitive>& part : parts) {
            if (part) {
                all.push_back(part.get());
            }
        }
        const InstanceNesting nesting(all, rootName());
        if (nesting.fault() == InstanceNesting::Fault::None) {
            break;
        }
        const PathPrimitive* insert = nesting.offendingInsert();
        const PathPrimitive* part = nesting.offendingPart();
        const auto at = std::find(all.begin(), all.end(), part);
        // Only a bound-exceeding fault on an instance whose part is one of the new ones can be
        // repaired. Positions below own are parts already in the document. For example, with 3
        // document parts, a fault in the part at position 4 is repaired, but one at position 1
        // raises.
        if (!nesting.isOverBound() || insert == nullptr || at == all.end() ||
            static_cast<std::size_t>(at - all.begin()) < own) {
            raiseError(QStringLiteral("with the parts already in the document, %1 - the document "
                                      "stays as it was")
                           .arg(nesting.faultTextNamingInstance())
                           .toStdString(),
                       kSource, __LINE__);
        }
        if (leftOut != nullptr) {
            leftOut->append(nesting.faultTextNamingInstance());
        }
        // When the offending instance is itself a new top-level part, it is dropped below rather
        // than removed from a parent.
        if (insert != part) {
            insert->parent()->removeChild(const_cast<PathPrimitive*>(insert));
        }
        // A part left empty goes, as a block that converts to nothing does.
        for (std::unique_ptr<PathPrimitive>& candidate : parts) {
            // The part is dropped when it was the offending instance, or when removing the
            // instance left it with no children.
            if (candidate.get() == part && (insert == part || part->childCount() == 0)) {
                candidate.reset();
            }
        }
    }
    // One change: a reset of the views for each part would lay out the whole
    // tree again each time, which a drawing of many blocks cannot afford.
    QList<QModelIndex> added;
    added.reserve(static_cast<int>(parts.size()));
    asOneChange([&] {
        for (std::unique_ptr<PathPrimitive>& part : parts) {
            if (part) {
                // The parts were already wrapped above, so wrapping is off here. Dropped parts are
                // skipped. A refused part adds an invalid index.
                added.append(addPath(std::move(part), false));
            }
        }
    });
    return added;
}

std::vector<const PathPrimitive*> PathDataModel::parts() const
{
    // A snapshot of the top-level pointers that callers may reorder or trim to model an edit
    // before checking it.
    return std::vector<const PathPrimitive*>(root_.children().begin(), root_.children().end());
}

void PathDataModel::checkNesting(const std::vector<const PathPrimitive*>& parts,
                                 const InstanceNesting::Edit& edit)
{
    // Checks the parts as they would be after the edit. Raising here leaves the tree untouched,
    // because every caller checks before changing anything.
    const InstanceNesting nesting(parts, rootName(), edit);
    if (nesting.fault() != InstanceNesting::Fault::None) {
        raiseError(QStringLiteral("%1 - the document stays as it was")
                       .arg(nesting.faultTextNamingInstance())
                       .toStdString(),
                   kSource, __LINE__);
    }
}

std::unique_ptr<PathPrimitive> PathDataModel::wrapSources(std::unique_ptr<PathPrimitive> primitive)
{
    // Translated once for the whole tree and shared by every source it names:
    // a drawing wraps thousands of paths.
    return wrapSourcesNamed(std::move(primitive), PrimitiveName::shared(tr("SOURCE")));
}

// A path becomes a new collection that takes over its name, with the path inside under sourceName
// and locked against renaming, moving and removal. For example, a path "Contour" becomes the
// collection "Contour" holding one child named by sourceName. A collection is rebuilt with each
// child wrapped in turn, in the same order.
std::unique_ptr<PathPrimitive>
PathDataModel::wrapSourcesNamed(std::unique_ptr<PathPrimitive> primitive, const QString& sourceName)
{
    if (!primitive) {
        return primitive;
    }
    if (primitive->isPath()) {
        auto wrapper = std::make_unique<PathPrimitive>();
        wrapper->initCollection();
        wrapper->setName(primitive->name());
        primitive->setName(sourceName);
        primitive->setNameChangeable(false);
        primitive->setMovable(false);
        primitive->setRemovable(false);
        wrapper->append(primitive);
        return wrapper;
    }
    // Instances keep their block's geometry unwrapped; a waypoint or an
    // unknown primitive has nothing to wrap.
    if (!primitive->isCollection()) {
        return primitive;
    }
    OwnedPrimitiveList children;
    // The children are taken out and appended again one by one, so that each child can be replaced
    // by its wrapper.
    primitive->takeChildren(children);
    for (std::unique_ptr<PathPrimitive>& child : children) {
        std::unique_ptr<PathPrimitive> wrapped = wrapSourcesNamed(std::move(child), sourceName);
        primitive->append(wrapped);
    }
    return primitive;
}

QModelIndex PathDataModel::insertChild(std::unique_ptr<PathPrimitive> primitive,
                                       const QModelIndex& parent, int autoconnectType)
{
    PathPrimitive* container = primitiveFromIndex(parent);
    PathPrimitive* added = primitive.get();
    bool taken = false;
    changeStructure([&] {
        // autoconnectType arrives as an int and is converted to AutoConnectType unchecked.
        taken = container->append(primitive, static_cast<AutoConnectType>(autoconnectType));
    });
    // During a batch the pathDataChanged announcement is left out.
    if (!batch_) {
        announcePathData();
    }
    return taken ? indexOf(added) : QModelIndex();
}

void PathDataModel::insertSibling(const QModelIndex& reference, bool before,
                                  std::unique_ptr<PathPrimitive> newChild)
{
    // An invalid reference resolves to the root, whose parent is null, so it returns below.
    const PathPrimitive* ref = primitiveFromIndex(reference);
    PathPrimitive* container = ref->parent();
    // Siblings are inserted only inside containers other than the root.
    if (!reference.isValid() || container == nullptr || container == &root_) {
        return;
    }
    changeStructure([&] { container->insertChild(ref, before, newChild); });
    announcePathData();
}

// ---------------------------------------------------------------------------
// Removing and replacing parts

void PathDataModel::removePath(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    PathPrimitive* p = primitiveFromIndex(index);
    PathPrimitive* container = p->parent();
    if (container == nullptr) {
        return;
    }
    // The instances that found this part find the next of its name.
    if (container == &root_) {
        std::vector<const PathPrimitive*> left = parts();
        left.erase(std::find(left.begin(), left.end(), p));
        checkNesting(left);
    }
    remove(p);
}

void PathDataModel::remove(PathPrimitive* p)
{
    PathPrimitive* container = p->parent();
    // Each primitive that the removal deletes invalidates its selection through this callback.
    RemoveCallBack callback(this);
    changeStructure([&] { container->removeChild(p, &callback); });
    // The lists are synced, or the sync is marked as owed inside a change, so that they drop what
    // went with the removed part.
    syncToolPathLists();
    announcePathData();
}

void PathDataModel::removeAll()
{
    asOneChange([this] {
        // closeGeneration runs before any parts go, even when there are no parts.
        closeGeneration();
        if (root_.childCount() == 0) {
            return;
        }
        // All parts in one pass: taken out one by one, every part after the
        // one taken would move up a row, and each would be looked for among
        // all the parts left.
        RemoveCallBack callback(this);
        changeStructure([&] { root_.removeChildren(&callback); });
        syncToolPathLists();
        announcePathData();
    });
}

QModelIndex PathDataModel::createLocalCopy(const QModelIndex& index)
{
    // Only an instance can be turned into a local copy.
    if (!isInsert(index)) {
        return QModelIndex();
    }
    const PathPrimitive* instance = primitiveFromIndex(index);
    closeGeneration();
    // The instance is resolved against the root's parts. A null answer leaves the tree as it was.
    std::unique_ptr<PathPrimitive> copy = instance->materializeInsert(&root_);
    if (!copy) {
        return QModelIndex();
    }
    // Its instances now find their blocks from the tree, and it goes deeper.
    InstanceNesting::Edit edit;
    edit.replacedInsert = instance;
    edit.replacement = copy.get();
    // The check assumes the copy stands in the instance's place, so a fault raises before the
    // replacement.
    checkNesting(parts(), edit);
    PathPrimitive* container = instance->parent();
    RemoveCallBack callback(this);
    PathPrimitive* replaced = nullptr;
    changeStructure([&] {
        replaced = container->replaceChild(const_cast<PathPrimitive*>(instance), copy, &callback);
    });
    syncToolPathLists();
    announcePathData();
    // The index of the primitive that replaceChild answers, which is where the copy now sits.
    return indexOf(replaced);
}

// ---------------------------------------------------------------------------
// Editing parts

void PathDataModel::swapDirection(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    // The signal goes out directly, even inside a change. No dataChanged is sent for the row.
    primitiveFromIndex(index)->reverse();
    emit pathDataChanged();
}

void PathDataModel::translate(const QModelIndex& index, const Vertex3D& offset)
{
    if (!index.isValid()) {
        return;
    }
    PathPrimitive* p = primitiveFromIndex(index);
    // A primitive that is not movable, such as a wrapped source, is left where it is.
    if (!p->isMovable()) {
        return;
    }
    p->translate(offset);
    emit pathDataChanged();
}

void PathDataModel::setName(const QModelIndex& index, const QString& name)
{
    if (!index.isValid()) {
        return;
    }
    PathPrimitive* p = primitiveFromIndex(index);
    // A part's name is the name its instances find it by.
    if (p->parent() == &root_ && p->name() != name) {
        InstanceNesting::Edit edit;
        edit.renamedPart = p;
        edit.newName = name;
        checkNesting(parts(), edit);
    }
    p->setName(name);
    emit pathDataChanged();
    emit dataChanged(index, index);
}

void PathDataModel::setSafeDepth(const QModelIndex& index, double depth)
{
    if (!index.isValid()) {
        return;
    }
    primitiveFromIndex(index)->setWorkSafeDepth(depth);
    emit pathDataChanged();
    emit dataChanged(index, index);
}

void PathDataModel::setTool(const QModelIndex& index, int tool, double feedFactor)
{
    // Only primitives that already have a tool, and are not in a chain, take a new one.
    if (!canSetTool(index)) {
        return;
    }
    primitiveFromIndex(index)->setTool(tool, feedFactor);
    emit pathDataChanged();
    emit dataChanged(index, index);
}

QModelIndex PathDataModel::moveSibling(const QModelIndex& index, bool up)
{
    if (!index.isValid()) {
        return QModelIndex();
    }
    PathPrimitive* p = primitiveFromIndex(index);
    PathPrimitive* container = p->parent();
    // Both the primitive and the neighbour it would swap with must belong to a variable sequence.
    if (!p->isInSeqVariable() || container == nullptr) {
        return QModelIndex();
    }
    const PathPrimitive* neighbour = up ? container->previousChild(p) : container->nextChild(p);
    if (neighbour == nullptr || !neighbour->isInSeqVariable()) {
        return QModelIndex();
    }
    // Of two parts of one name, the instances find the first.
    if (container == &root_) {
        // The swap is first made in a snapshot and checked, so that a fault raises before the tree
        // changes.
        std::vector<const PathPrimitive*> moved = parts();
        const auto at = std::find(moved.begin(), moved.end(), p);
        std::iter_swap(at, up ? at - 1 : at + 1);
        checkNesting(moved);
    }
    // The old index is taken before the move, so the selection is invalidated at the row the
    // primitive leaves. The returned index has its new row.
    const QModelIndex old = indexOf(p);
    changeStructure([&] { container->moveChild(p, up); });
    emit invalidateSelection(old);
    emit pathDataChanged();
    return indexOf(p);
}

// ---------------------------------------------------------------------------
// Permission tests

bool PathDataModel::canDelete(const QModelIndex& index) const
{
    // While a generation is open, deleting, reversing and moving are all refused.
    return !isGenerationOpen() && index.isValid() && primitiveFromIndex(index)->isRemovable();
}

bool PathDataModel::canSwapDirection(const QModelIndex& index) const
{
    return !isGenerationOpen() && index.isValid() &&
           primitiveFromIndex(index)->isDirectionChangeable();
}

bool PathDataModel::canMove(const QModelIndex& index) const
{
    return !isGenerationOpen() && index.isValid() && primitiveFromIndex(index)->isMovable();
}

bool PathDataModel::canMoveSibling(const QModelIndex& index, bool up) const
{
    if (isGenerationOpen() || !index.isValid()) {
        return false;
    }
    const PathPrimitive* p = primitiveFromIndex(index);
    const PathPrimitive* container = p->parent();
    if (container == nullptr) {
        return false;
    }
    const PathPrimitive* neighbour = up ? container->previousChild(p) : container->nextChild(p);
    return neighbour != nullptr && p->isInSeqVariable() && neighbour->isInSeqVariable();
}

bool PathDataModel::canRename(const QModelIndex& index) const
{
    // parent() is the invalid index for children of the root, so top-level parts answer false
    // here.
    return index.isValid() && parent(index).isValid() &&
           primitiveFromIndex(index)->isNameChangeable();
}

bool PathDataModel::canSetTool(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return false;
    }
    const PathPrimitive* p = primitiveFromIndex(index);
    // A toolId of 0 means no tool, which cannot be set through this path.
    return p->toolId() != 0 && !p->isInChain();
}

bool PathDataModel::canGenerate(const QModelIndex& index) const
{
    // A part of a chain is offset together with its chain; on its own its
    // results would have to go into the chain, between its parts.
    return index.isValid() && !primitiveFromIndex(index)->isInChain();
}

bool PathDataModel::isInsert(const QModelIndex& index) const
{
    return index.isValid() && primitiveFromIndex(index)->isInsert();
}

bool PathDataModel::isPath(const QModelIndex& index) const
{
    return index.isValid() && primitiveFromIndex(index)->isPath();
}

bool PathDataModel::parentIsChain(const QModelIndex& index) const
{
    // The name is misleading: this tests the primitive's own membership in a chain, not its
    // parent's type.
    return index.isValid() && primitiveFromIndex(index)->isInChain();
}

// ---------------------------------------------------------------------------
// Queries

QString PathDataModel::nameOf(const QModelIndex& index) const
{
    // These queries answer a default for the invalid index instead of describing the root.
    return index.isValid() ? primitiveFromIndex(index)->name() : QString();
}

int PathDataModel::toolOf(const QModelIndex& index) const
{
    return index.isValid() ? primitiveFromIndex(index)->toolId() : 0;
}

double PathDataModel::safeDepthOf(const QModelIndex& index) const
{
    return index.isValid() ? primitiveFromIndex(index)->workSafeDepth() : 0.0;
}

BoundingBox PathDataModel::boundingBoxOf(const QModelIndex& index) const
{
    return index.isValid() ? primitiveFromIndex(index)->boundingBox() : BoundingBox();
}

QModelIndex PathDataModel::topLevelIndex(const QModelIndex& index) const
{
    if (!index.isValid()) {
        // The invalid index answers the first top-level part, which is invalid when the document
        // is empty.
        return this->index(0, 0, QModelIndex());
    }
    QModelIndex current = index;
    // Climbs until parent() turns invalid, which happens at a child of the root.
    for (QModelIndex up = parent(current); up.isValid(); up = parent(current)) {
        current = up;
    }
    return current;
}

void PathDataModel::onPrimitiveDestroyed(PathPrimitive* primitive)
{
    emit invalidateSelection(indexOf(primitive));
}

// ---------------------------------------------------------------------------
// Loading a project

void PathDataModel::loadProject(ProjectContent& content)
{
    // The root stays: a part with its id would make the id paths of the
    // tool-path lists ambiguous.
    if (content.tree && root_.id() != content.tree->id() && content.ids.contains(root_.id())) {
        raiseError(QStringLiteral("damaged project file: the id %1 is the document root's at "
                                  "line %2")
                       .arg(root_.id())
                       .arg(content.lineClaiming(root_.id()))
                       .toStdString(),
                   kSource, __LINE__);
    }
    // What only the check above needs goes before the parts come in.
    content.ids.clear();
    content.text.clear();
    content.file.reset();
    // Any open generation is closed before the document is replaced.
    closeGeneration();
    // One change, as an import of many parts is.
    asOneChange([&] { replaceDocument(content); });
}

void PathDataModel::replaceDocument(ProjectContent& content)
{
    // Without a tree the current parts stay, and only the tools and lists below are replaced.
    if (content.tree) {
        removeAll();
        // The lists lose what went with the old parts before the new parts
        // come in: a path of the file may have the id path of one that went.
        if (std::exchange(syncOwed_, false)) {
            toolPathList_->sync();
        }
        OwnedPrimitiveList parts;
        content.tree->takeChildren(parts);
        content.tree.reset();
        // The parts are added unwrapped, as they come from the file.
        for (std::unique_ptr<PathPrimitive>& part : parts) {
            addPath(std::move(part), false);
        }
    }
    if (content.tools) {
        std::vector<ToolDefinition> tools;
        // Tools are numbered from 1 to count and copied in that order.
        for (int number = 1; number <= content.tools->count(); ++number) {
            tools.push_back(*content.tools->tool(number));
        }
        toolRepository_->setTools(tools);
        toolRepository_->setG00Height(content.tools->g00Height());
        toolRepository_->setToolChangeLocation(content.tools->toolChangeLocation());
        content.tools.reset();
    }
    if (content.hasLists) {
        toolPathList_->setLists(content.lists);
    }
    // A file without version text gets the legacy fix-up of its lists instead of a plain sync.
    if (content.versionText.isEmpty()) {
        toolPathList_->legacyFixUp();
    } else {
        toolPathList_->sync();
    }
}
