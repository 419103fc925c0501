#pragma once

#include <QModelIndex>

// Where a pocket stopped before its area was cleared: a later pass found no
// offset of a ring although room for the next one was left inside it.
struct PocketStop
{
    QModelIndex ring;      // the last ring made, whose offset failed
    QModelIndex contour;   // the drawing contour the pocket was made for
    int ringNumber = 0;    // the ring that could not be made, counted from 1
    double distance = 0.0; // the pocketing offset it was asked at
};
