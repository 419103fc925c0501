#pragma once

#include <QModelIndex>

// Whether two indexes of the document model point at the same primitive. Held
// indexes keep the row they had when they were made, while every structural
// change resets the model, so whole indexes are never compared: a removal
// announced with the primitive's current row would be missed.
inline bool samePrimitive(const QModelIndex& a, const QModelIndex& b)
{
    return a.isValid() && b.isValid() && a.model() == b.model() &&
           a.internalPointer() == b.internalPointer();
}

// Forgets a held index whose primitive is being deleted; answers whether it did.
inline bool forgetIfDeleted(QModelIndex& held, const QModelIndex& deleted)
{
    if (!samePrimitive(held, deleted))
        return false;
    held = QModelIndex();
    return true;
}
