#pragma once

#include "pathmodel/BoundingBox.h"
#include "pathmodel/GenerationParams.h"
#include "pathmodel/GenerationStep.h"
#include "pathmodel/InstanceNesting.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/PocketStop.h"
#include "pathmodel/Transformation.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

class ClearanceTree;
struct ProjectContent;
class ToolPathList;
class ToolRepository;
struct ToolPathCollector;

// The document: the primitive tree under the root "ROOT", the tool table and
// the tool-path lists, presented to Qt views as a one-column tree. Views only
// read it; every change goes through the operations below, which announce
// structural changes by a reset of the whole model, renames and safe depths by
// dataChanged of the one row, and every change by pathDataChanged.
//
// An invalid index stands for the root wherever an operation takes an index;
// every valid index carries its PathPrimitive as internal pointer.
class PathDataModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit PathDataModel(QObject* parent = nullptr);
    ~PathDataModel() override;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The name of every document's root.
    static QString rootName() { return QStringLiteral("ROOT"); }
    PathPrimitive* root() { return &root_; }
    const PathPrimitive* root() const { return &root_; }
    ToolRepository* toolRepository() const { return toolRepository_.get(); }
    ToolPathList* toolPathList() const { return toolPathList_.get(); }

    // The root for an invalid index.
    PathPrimitive* primitiveFromIndex(const QModelIndex& index) const;
    // Invalid for null and for the root.
    QModelIndex indexOf(const PathPrimitive* primitive) const;

    // Services of the tool-path lists.
    Transformation transformationOf(const QModelIndex& index) const;
    using PrimitiveFilter = bool (*)(const PathPrimitive*);
    // The indexes, outermost first, of the primitives along an id path that
    // the filter accepts (all of them without a filter). The first id, the
    // root's, is not compared. Raises "wrong search path" for an id that is
    // not found.
    QList<QModelIndex> resolveIdPath(const QList<unsigned>& idPath, PrimitiveFilter filter) const;
    void collectToolPaths(ToolPathCollector& collector) const;
    void emitToolPathListChanged();

    // Adding parts.
    QModelIndex addPath(std::unique_ptr<PathPrimitive> primitive, bool wrapSources);
    // The parts of an imported drawing, added as addPath adds each but in one
    // change (one reset, one pathDataChanged), all or none: every part is
    // wrapped, and the block instances of the document
    // with them are checked for the walks, before the first is added. Raises
    // ErrorException, with nothing added, when wrapping fails (no id left) or
    // the instances would nest too deep or in a cycle. An instance of the new
    // parts that would take its part beyond the bounds on what it places
    // (copies, pieces, the range of the numbers) is left out, and said in
    // leftOut, when given; one of the document's own raises. The indexes of
    // the parts added.
    QList<QModelIndex> addParts(std::vector<std::unique_ptr<PathPrimitive>> parts, bool wrapSources,
                                QStringList* leftOut = nullptr);
    std::unique_ptr<PathPrimitive> wrapSources(std::unique_ptr<PathPrimitive> primitive);
    // Appends to the parent's primitive with the given auto-connect type for
    // this one insertion. A part the container refuses as degenerate is
    // deleted and the result is invalid.
    QModelIndex insertChild(std::unique_ptr<PathPrimitive> primitive, const QModelIndex& parent,
                            int autoconnectType);
    void insertSibling(const QModelIndex& reference, bool before,
                       std::unique_ptr<PathPrimitive> newChild);

    // Removing and replacing parts. Deleting, renaming or moving a part,
    // making a local copy and accepting a generation are refused with
    // ErrorException naming the instance, before anything changes, where
    // they would make an instance find a block that nests too deep or in a
    // cycle, take a part beyond the bounds on what it places, or make the
    // tree deeper than a project file holds.
    void removePath(const QModelIndex& index);
    void removeAll();
    QModelIndex createLocalCopy(const QModelIndex& index);

    // Editing parts.
    void swapDirection(const QModelIndex& index);
    void translate(const QModelIndex& index, const Vertex3D& offset);
    void setName(const QModelIndex& index, const QString& name);
    void setSafeDepth(const QModelIndex& index, double depth);
    void setTool(const QModelIndex& index, int tool, double feedFactor);
    QModelIndex moveSibling(const QModelIndex& index, bool up);

    // Permission tests.
    bool canDelete(const QModelIndex& index) const;
    bool canSwapDirection(const QModelIndex& index) const;
    bool canMove(const QModelIndex& index) const;
    bool canMoveSibling(const QModelIndex& index, bool up) const;
    bool canRename(const QModelIndex& index) const;
    bool canSetTool(const QModelIndex& index) const;
    bool canGenerate(const QModelIndex& index) const;
    bool isInsert(const QModelIndex& index) const;
    bool isPath(const QModelIndex& index) const;
    bool parentIsChain(const QModelIndex& index) const;

    // Queries.
    QString nameOf(const QModelIndex& index) const;
    int toolOf(const QModelIndex& index) const;
    double safeDepthOf(const QModelIndex& index) const;
    BoundingBox boundingBoxOf(const QModelIndex& index) const;
    QModelIndex topLevelIndex(const QModelIndex& index) const;

    void onPrimitiveDestroyed(PathPrimitive* primitive);

    // Replaces the document by a project file's content, which has already
    // been read and checked as a whole: the parts (when the file had a
    // primitive block), then the tools, then the lists, then the lists are
    // brought in step with the new tree. A file without version text gets the
    // repair of old files in place of the plain synchronisation. Content
    // that gives a part the root's own id is refused with ErrorException
    // before anything changes.
    // One change of the model, as asOneChange makes it: one reset of the
    // views, and toolPathListChanged and pathDataChanged once each, after it.
    void loadProject(ProjectContent& content);

    // Tool-path generation: a generation is open from beginGeneration to
    // endGeneration. generate runs one pass; called with invalid indexes (as
    // the path generator page does) it is a whole pass, with a valid source
    // one step of it.
    void beginGeneration(const QModelIndex& source, const GenerationParams& params);
    void generate(bool* done, const QModelIndex& source = QModelIndex(),
                  const QModelIndex& target = QModelIndex(),
                  const QModelIndex& container = QModelIndex());
    void endGeneration(bool accept);
    bool isGenerationOpen() const { return generationSource_.isValid(); }
    // The paths of the generation's first pass that got no tool path, as no
    // offset of them exists, in the order met: nothing was put into the
    // tree for them.
    const QList<QModelIndex>& pathsWithoutToolPath() const { return withoutToolPath_; }
    // The pockets the last pass left unfinished: a ring found no offset
    // although area was left inside it. Their branches end there; the rings
    // made so far stay for Accept or Cancel.
    const QList<PocketStop>& pocketStops() const { return pocketStops_; }
    // Whether the open generation has put anything into the tree.
    bool hasGenerated() const { return !inserted_.isEmpty(); }
    static QString generatedName(const GenerationParams& params, const QString& sourceName);

signals:
    void pathDataChanged();
    void invalidateSelection(QModelIndex invalidindex);
    void toolPathListChanged();

private:
    class RemoveCallBack;

    // removePath without the check of the instances.
    void remove(PathPrimitive* primitive);
    // The top-level parts, in their order.
    std::vector<const PathPrimitive*> parts() const;
    // Raises, naming the instance to blame, when the parts with the edit
    // would not keep within the bounds of the walks.
    static void checkNesting(const std::vector<const PathPrimitive*>& parts,
                             const InstanceNesting::Edit& edit);
    static void checkNesting(const std::vector<const PathPrimitive*>& parts)
    {
        checkNesting(parts, InstanceNesting::Edit{});
    }

    static std::unique_ptr<PathPrimitive> wrapSourcesNamed(std::unique_ptr<PathPrimitive> primitive,
                                                           const QString& sourceName);

    // A structural change resets the whole model; the reset is closed also
    // when the change raises, so views never stay in a half-reset state.
    // Inside asOneChange the one reset of the whole change is opened by the
    // first of them.
    template <typename Change> void changeStructure(Change&& change)
    {
        if (changeDepth_ > 0) {
            if (!resetOpen_) {
                beginResetModel();
                resetOpen_ = true;
            }
            change();
            return;
        }
        beginResetModel();
        try {
            change();
        } catch (...) {
            endResetModel();
            throw;
        }
        endResetModel();
    }
    // Runs an operation made of many structural changes (Cancel, removing
    // everything, loading a project) as one change: every deleted primitive
    // is still reported as it goes, but the views are reset once, the
    // tool-path lists are brought in step once and toolPathListChanged and
    // pathDataChanged are sent once, in that order, after it. Removing tool
    // paths one by one would rebuild the tool-path list page after each.
    // What was done before an exception is announced the same way.
    template <typename Change> void asOneChange(Change&& change)
    {
        ++changeDepth_;
        try {
            change();
        } catch (...) {
            finishChange();
            throw;
        }
        finishChange();
    }
    void finishChange();
    // The body of loadProject, inside its one change.
    void replaceDocument(ProjectContent& content);
    // Brings the tool-path lists in step now, or at the end of the change
    // that is running.
    void syncToolPathLists();
    void announcePathData();
    // The row of a primitive in its parent, which must have one.
    int rowOf(const PathPrimitive* primitive) const;
    // Closes an open generation as Cancel does, before an operation that
    // would pull the tree away from under it.
    void closeGeneration();

    void runStep(const QModelIndex& source, const QModelIndex& target, const QModelIndex& container,
                 bool skipToolPaths);
    QModelIndex insertGenerated(std::unique_ptr<PathPrimitive> primitive, const QModelIndex& parent,
                                int autoconnectType);
    void queueStep(const QModelIndex& result, const QModelIndex& target,
                   const QModelIndex& container);
    std::unique_ptr<PathPrimitive> newPocketChain(int counter) const;
    // Whether the straight link from the end of target to the start of ring
    // keeps the pocket's offset from the contour the container was made for.
    bool linkKeepsClear(const QModelIndex& target, const QModelIndex& container,
                        const PathPrimitive& ring) const;
    // Takes out of the tree everything the open generation inserted.
    void removeInserted();
    // The child of parent with the given id (for an INSERT, its block), and
    // its row; null when there is none.
    PathPrimitive* childWithId(const PathPrimitive* parent, unsigned id, int* row) const;

    PathPrimitive root_;
    std::unique_ptr<ToolRepository> toolRepository_;
    std::unique_ptr<ToolPathList> toolPathList_;

    QModelIndex generationSource_;
    GenerationParams generationParams_;
    QList<GenerationStep> pending_;
    QList<QModelIndex> generated_;
    // Every primitive the open generation put into the tree, connecting
    // lines included, in the order of insertion: Cancel and a failed pass
    // take out exactly these.
    QList<const PathPrimitive*> inserted_;
    // The same, to ask whether a primitive is one of them.
    QSet<const PathPrimitive*> insertedSet_;
    // The closed flags of the containers that were there before and received
    // generated parts, as they were before the first of them.
    QHash<PathPrimitive*, bool> touchedContainers_;
    // The contour each container of the open generation was made beside.
    QHash<const PathPrimitive*, const PathPrimitive*> contourOfContainer_;
    // The distance trees of those contours, made once per generation.
    mutable QHash<const PathPrimitive*, std::shared_ptr<const ClearanceTree>> contourTrees_;
    QList<QModelIndex> withoutToolPath_;
    QList<PocketStop> pocketStops_;
    int passCount_ = 0;
    bool passRun_ = false;
    bool batch_ = false;
    // The rows of the children of the last large container looked up by id:
    // the tool-path list of a part resolves thousands of paths through the
    // part, and a search of its children for each would take time growing
    // with the square of their number. Every answer is checked against the
    // container itself, so a map that is out of date is only made again.
    mutable const PathPrimitive* rowsOwner_ = nullptr;
    mutable QHash<unsigned, int> rowsById_;
    // The same by pointer, for the rows of indexes: a generation over a part
    // makes an index for each of its contours and their parents.
    mutable const PathPrimitive* rowsOfChildrenOwner_ = nullptr;
    mutable QHash<const PathPrimitive*, int> rowsOfChildren_;

    // The state of asOneChange: how deeply it is running, whether its reset
    // is open, and what it owes at its end.
    int changeDepth_ = 0;
    bool resetOpen_ = false;
    bool syncOwed_ = false;
    bool listChangeOwed_ = false;
    bool dataChangeOwed_ = false;
};
