#pragma once

#include "pathmodel/Vertex3D.h"

// Places a block instance: a rotation about the Z axis through the origin,
// followed by a translation. Lists of them are applied in order.
struct Transformation
{
    double angle = 0.0; // degrees
    Vertex3D offset;
};
