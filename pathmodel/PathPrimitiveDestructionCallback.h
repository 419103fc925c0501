#pragma once

class PathPrimitive;

// Told of each primitive just before it is deleted, so that holders of
// references (selections, indexes) can drop them.
class PathPrimitiveDestructionCallback
{
public:
    virtual ~PathPrimitiveDestructionCallback() = default;
    virtual void notify(PathPrimitive* primitive) = 0;
};
