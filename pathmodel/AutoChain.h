#pragma once

#include "pathmodel/PathPrimitive.h"

#include <memory>

// Links loose primitives that meet end to end into chains with one direction
// of travel. Answers a new COLLECTION named "Source collection": first every
// primitive that cannot take part in a chain (closed shapes, points, block
// instances), renamed and in input order, then the chains in the order they
// were grown. The primitives pass into the result; parts that a chain refuses
// (degenerate ones) and empty containers are deleted. On an error nothing is
// returned and everything given is deleted.
std::unique_ptr<PathPrimitive> autoChain(OwnedPrimitiveList primitives);
