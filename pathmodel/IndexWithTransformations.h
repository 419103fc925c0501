#pragma once

#include "pathmodel/Transformation.h"

#include <QMetaType>
#include <QModelIndex>

#include <vector>

// A primitive of the document model together with the placements of the
// block instances on the way to it. Painters apply the transformations, in
// order, to a copy of the primitive. Travels by value in signals.
struct IndexWithTransformations
{
    std::vector<Transformation> transformations;
    QModelIndex index;
};

Q_DECLARE_METATYPE(IndexWithTransformations)
