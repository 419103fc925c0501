#include "pathmodel/PathDataModel.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/ToolPathList.h"

#include <QSet>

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
    touchedContainers_.clear();
    passRun_ = false;
}

void PathDataModel::endGeneration(bool accept)
{
    if (!isGenerationOpen()) {
        return;
    }
    if (!accept) {
        removeInserted();
    }
    generationSource_ = QModelIndex();
    toolPathList_->sync();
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
    const QSet<const PathPrimitive*> all(inserted_.cbegin(), inserted_.cend());
    QList<const PathPrimitive*> outermost;
    for (const PathPrimitive* p : inserted_) {
        bool nested = false;
        for (const PathPrimitive* up = p->parent(); up != nullptr && !nested; up = up->parent()) {
            nested = all.contains(up);
        }
        if (!nested) {
            outermost.append(p);
        }
    }
    inserted_.clear();
    pending_.clear();
    for (const PathPrimitive* p : outermost) {
        removePath(indexOf(p));
    }
    for (const auto& [container, closed] : touchedContainers_) {
        container->setClosed(closed);
    }
    touchedContainers_.clear();
}

QModelIndex PathDataModel::insertGenerated(std::unique_ptr<PathPrimitive> primitive,
                                           const QModelIndex& parent, int autoconnectType)
{
    PathPrimitive* container = primitiveFromIndex(parent);
    const bool touched =
        std::any_of(touchedContainers_.cbegin(), touchedContainers_.cend(),
                    [container](const auto& entry) { return entry.first == container; });
    if (!touched && !inserted_.contains(container)) {
        touchedContainers_.append({container, container->isClosed()});
    }
    const int before = container->childCount();
    const QModelIndex added = insertChild(std::move(primitive), parent, autoconnectType);
    if (!added.isValid()) {
        return added;
    }
    if (container->childCount() == before + 2) {
        inserted_.append(container->childAt(added.row() - 1));
    }
    inserted_.append(primitiveFromIndex(added));
    return added;
}
