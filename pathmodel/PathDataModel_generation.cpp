#include "pathmodel/PathDataModel.h"

#include "pathmodel/ClearanceTree.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/GenerationParams.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolPathList.h"

#include <QSet>

#include <cmath>

namespace {

const char* const kSource = ".\\PathDataModel";

} // namespace

QString PathDataModel::generatedName(const GenerationParams& params, const QString& sourceName)
{
    return QStringLiteral("%1 %2 %3")
        .arg(params.namePrefix, sourceName, params.pocketing ? tr("pocket") : tr("outline"));
}

void PathDataModel::beginGeneration(const QModelIndex& source, const GenerationParams& params)
{
    if (isGenerationOpen()) {
        raiseError("object already in use", kSource, 379);
    }
    if (!source.isValid()) {
        raiseError("NULL ptr argument - how should i work with this?", kSource, 381);
    }
    if (!canGenerate(source)) {
        raiseError("tool paths are generated for a whole chain, not for one of its parts", kSource,
                   __LINE__);
    }
    const PathPrimitive* p = primitiveFromIndex(source);
    // The results of a source that already is a tool path go beside it; at
    // the top level they would scatter among the parts.
    if (p->toolId() != 0 && !parent(source).isValid()) {
        raiseError("a top-level tool path has no part to hold further tool paths", kSource,
                   __LINE__);
    }
    generationSource_ = source;
    generationParams_ = params;
    pending_.clear();
    generated_.clear();
    inserted_.clear();
    insertedSet_.clear();
    touchedContainers_.clear();
    contourOfContainer_.clear();
    contourTrees_.clear();
    withoutToolPath_.clear();
    pocketStops_.clear();
    passCount_ = 0;
    passRun_ = false;
}

void PathDataModel::endGeneration(bool accept)
{
    if (!isGenerationOpen()) {
        return;
    }
    // What the generation put into a block is placed by every instance of it.
    if (accept) {
        checkNesting(parts());
    }
    asOneChange([&] {
        if (!accept) {
            removeInserted();
        }
        generationSource_ = QModelIndex();
        contourTrees_.clear();
        // Their indexes name rows of a generation that is over.
        pocketStops_.clear();
        syncToolPathLists();
    });
}

void PathDataModel::closeGeneration()
{
    if (isGenerationOpen()) {
        endGeneration(false);
    }
}

void PathDataModel::removeInserted()
{
    // Only the outermost insertions are removed: everything inserted into
    // them goes with them. Worked out before the first removal, while every
    // inserted primitive still exists.
    QList<const PathPrimitive*> outermost;
    for (const PathPrimitive* p : inserted_) {
        bool nested = false;
        for (const PathPrimitive* up = p->parent(); up != nullptr && !nested; up = up->parent()) {
            nested = insertedSet_.contains(up);
        }
        if (!nested) {
            outermost.append(p);
        }
    }
    inserted_.clear();
    insertedSet_.clear();
    pending_.clear();
    generated_.clear();
    contourOfContainer_.clear();
    contourTrees_.clear();
    asOneChange([&] {
        for (const PathPrimitive* p : outermost) {
            remove(primitiveFromIndex(indexOf(p)));
        }
    });
    for (auto container = touchedContainers_.cbegin(); container != touchedContainers_.cend();
         ++container) {
        container.key()->setClosed(container.value());
    }
    touchedContainers_.clear();
}

QModelIndex PathDataModel::insertGenerated(std::unique_ptr<PathPrimitive> primitive,
                                           const QModelIndex& parent, int autoconnectType)
{
    PathPrimitive* container = primitiveFromIndex(parent);
    if (!touchedContainers_.contains(container) && !insertedSet_.contains(container)) {
        touchedContainers_.insert(container, container->isClosed());
    }
    const int before = container->childCount();
    const QModelIndex added = insertChild(std::move(primitive), parent, autoconnectType);
    if (!added.isValid()) {
        return added;
    }
    if (container->childCount() == before + 2) {
        inserted_.append(container->childAt(added.row() - 1));
        insertedSet_.insert(inserted_.last());
    }
    inserted_.append(primitiveFromIndex(added));
    insertedSet_.insert(inserted_.last());
    return added;
}

std::unique_ptr<PathPrimitive> PathDataModel::newPocketChain(int counter) const
{
    auto chain = std::make_unique<PathPrimitive>();
    chain->initChain();
    chain->setName(PathPrimitive::defaultName(PrimitiveType::CHAIN, counter, 1));
    chain->setTool(generationParams_.tool, generationParams_.feedFactor);
    chain->setTopLevelToolPath(true);
    chain->setWorkSafeDepth(generationParams_.safeDepth);
    return chain;
}

bool PathDataModel::linkKeepsClear(const QModelIndex& target, const QModelIndex& container,
                                   const PathPrimitive& ring) const
{
    const PathPrimitive* chain = primitiveFromIndex(target);
    const auto contour = contourOfContainer_.constFind(primitiveFromIndex(container));
    if (chain->childCount() == 0 || contour == contourOfContainer_.constEnd()) {
        return true;
    }
    const Vertex3D from = chain->endpoint(true);
    const Vertex3D to = ring.endpoint(false);
    if (pointsNear(from, to)) {
        return true;
    }
    PathPrimitive link;
    link.initLine(from, to);
    const double limit = std::fabs(generationParams_.offset) - kGougeClearance;
    // Every link of the generation is measured against the same contour.
    std::shared_ptr<const ClearanceTree>& tree = contourTrees_[*contour];
    if (!tree) {
        tree = std::make_shared<const ClearanceTree>(**contour);
    }
    return !ClearanceTree::leafComesCloser(link, *tree, limit);
}

void PathDataModel::queueStep(const QModelIndex& result, const QModelIndex& target,
                              const QModelIndex& container)
{
    // A result the chain refused has no index; it has nothing to offset.
    if (result.isValid() && target.isValid() && container.isValid()) {
        pending_.append({result, target, container});
    }
}

void PathDataModel::generate(bool* done, const QModelIndex& source, const QModelIndex& target,
                             const QModelIndex& container)
{
    if (!isGenerationOpen()) {
        raiseError("no tool-path generation is open", kSource, __LINE__);
    }
    if (source.isValid()) {
        runStep(source, target, container, false);
        return;
    }
    if (passRun_ && (pending_.isEmpty() || !generationParams_.pocketing)) {
        raiseError("this tool-path generation is finished", kSource, __LINE__);
    }
    // A pass over a whole part inserts a container and a result beside every
    // contour: the views are reset once for all of them.
    pocketStops_.clear();
    asOneChange([&] {
        batch_ = true;
        try {
            if (!passRun_) {
                const QModelIndex first = generationSource_;
                QModelIndex into;
                const bool hasTool = primitiveFromIndex(first)->toolId() != 0;
                if (hasTool) {
                    into = parent(first);
                    ++generationParams_.step;
                }
                runStep(first, into, into, !hasTool);
                ++generationParams_.step;
            } else {
                const QList<GenerationStep> steps = pending_;
                pending_.clear();
                for (const GenerationStep& step : steps) {
                    runStep(step.result, step.target, step.container, false);
                }
            }
        } catch (...) {
            // Nothing of a failed generation stays: the document is as before
            // it began, and it is not left locked.
            batch_ = false;
            removeInserted();
            generationSource_ = QModelIndex();
            syncToolPathLists();
            announcePathData();
            throw;
        }
        passRun_ = true;
        ++passCount_;
        if (done != nullptr) {
            *done = pending_.isEmpty();
        }
        syncToolPathLists();
        batch_ = false;
        announcePathData();
    });
}

void PathDataModel::runStep(const QModelIndex& source, const QModelIndex& target,
                            const QModelIndex& container, bool skipToolPaths)
{
    const PathPrimitive* s = primitiveFromIndex(source);
    // The first pass over drawing geometry leaves what is already machined
    // alone: offsetting tool paths again would lower them a second time.
    if (skipToolPaths && s->toolId() != 0) {
        return;
    }
    if (!s->isPath()) {
        // Containers added meanwhile are not visited.
        const std::vector<PathPrimitive*> children = s->children();
        for (const PathPrimitive* child : children) {
            runStep(indexOf(child), target, container, skipToolPaths);
        }
        return;
    }
    const GenerationParams& params = generationParams_;
    bool split = false;
    if (s->toolId() == 0) {
        // A container is made only for a result: an empty one would stand
        // in the tree and the tool-path list as if it were a tool path.
        std::unique_ptr<PathPrimitive> result = s->generateOffsetPath(params, &split);
        if (!result) {
            withoutToolPath_.append(source);
            return;
        }
        const QModelIndex sourceParent = parent(source);
        auto collection = std::make_unique<PathPrimitive>();
        collection->initCollection();
        collection->setName(generatedName(params, nameOf(sourceParent)));
        collection->setTool(params.tool, params.feedFactor);
        const QModelIndex k = insertGenerated(std::move(collection), sourceParent, 0);
        generated_.append(k);
        contourOfContainer_.insert(primitiveFromIndex(k), s);

        if (!split) {
            QModelIndex into = k;
            if (params.pocketing) {
                into = insertGenerated(newPocketChain(0), k, 0);
            } else {
                result->setWorkSafeDepth(params.safeDepth);
                result->setTopLevelToolPath(true);
            }
            result->setName(PathPrimitive::defaultName(result->type(), rowCount(into), 1));
            queueStep(insertGenerated(std::move(result), into, 0), into, k);
            return;
        }
        OwnedPrimitiveList parts;
        result->takeChildren(parts);
        result.reset();
        for (std::unique_ptr<PathPrimitive>& part : parts) {
            QModelIndex into = k;
            if (params.pocketing) {
                into = insertGenerated(newPocketChain(rowCount(k)), k, 0);
            } else {
                part->setWorkSafeDepth(params.safeDepth);
                part->setTopLevelToolPath(true);
            }
            part->setName(PathPrimitive::defaultName(part->type(), rowCount(into), 1));
            queueStep(insertGenerated(std::move(part), into, 0), into, k);
        }
        return;
    }

    std::unique_ptr<PathPrimitive> result = s->generateOffsetPath(params, &split);
    if (!result) {
        // A later pocket pass that finds no ring has finished its branch:
        // cleared, unless room for the ring was left inside.
        if (!passRun_) {
            withoutToolPath_.append(source);
        } else if (params.pocketing) {
            const double side = params.offset != 0.0 ? params.offset : params.pocketingOffset;
            if (s->leavesRoomInside(side, params.pocketingOffset)) {
                const PathPrimitive* contour =
                    contourOfContainer_.value(primitiveFromIndex(container), nullptr);
                pocketStops_.append({source, contour != nullptr ? indexOf(contour) : QModelIndex(),
                                     passCount_ + 1, params.pocketingOffset});
            }
        }
        return;
    }
    if (!split) {
        if (params.pocketing && !linkKeepsClear(target, container, *result)) {
            // A link that would cut into the part: the ring is a chain of its
            // own, which the tool reaches above the part and enters by its
            // ramp.
            const QModelIndex into =
                insertGenerated(newPocketChain(rowCount(container)), container, 0);
            result->setName(PathPrimitive::defaultName(result->type(), rowCount(into), 1));
            queueStep(insertGenerated(std::move(result), into, 0), into, container);
            return;
        }
        result->setName(PathPrimitive::defaultName(result->type(), rowCount(target) + 1, 1));
        queueStep(insertGenerated(std::move(result), target, 1), target, container);
        return;
    }
    OwnedPrimitiveList parts;
    result->takeChildren(parts);
    result.reset();
    for (std::unique_ptr<PathPrimitive>& part : parts) {
        QModelIndex into = target;
        if (params.pocketing) {
            into = insertGenerated(newPocketChain(rowCount(container)), container, 0);
        }
        part->setName(PathPrimitive::defaultName(part->type(), rowCount(into), 1));
        queueStep(insertGenerated(std::move(part), into, 0), into, container);
    }
}
