#pragma once

#include <QModelIndex>

// Whether two indexes of the document model stand for the same primitive.
// Rows go stale when the model is reset; the primitive an index carries does
// not, so selections are compared by it.
inline bool samePrimitive(const QModelIndex& a, const QModelIndex& b)
{
    if (a.isValid() != b.isValid()) {
        return false;
    }
    return !a.isValid() || a.internalPointer() == b.internalPointer();
}
