#pragma once

#include <QModelIndex>

// A pending step of a pocketing generation. Every index is valid: a step is
// queued only for a result that entered the tree, and only with a target and
// a container below the document root.
struct GenerationStep
{
    QModelIndex result;    // the primitive the next pass offsets
    QModelIndex target;    // the primitive the next pass appends its result to
    QModelIndex container; // the generation's container, where new pocket chains go
};
