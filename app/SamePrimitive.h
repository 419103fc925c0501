#pragma once

#include <QModelIndex>

// Whether two indexes of the document model stand for the same primitive.
// Indexes are compared by the primitive they carry, never by their rows: a
// reset of the model leaves held indexes with rows that may be out of date.
inline bool samePrimitive(const QModelIndex& a, const QModelIndex& b)
{
    return a.isValid() && b.isValid() && a.model() == b.model() &&
           a.internalPointer() == b.internalPointer();
}
