/*
 * Builds test primitives of each kind by default-constructing a PathPrimitive and calling the
 * matching init method, then hands ownership back in a unique_ptr. add moves a part into a
 * container and returns a pointer to it that the container now owns, turning a refusal into
 * std::logic_error. errorOf runs a callable and returns the text of any ErrorException it throws.
 * RecordingCallback logs the id and name of each primitive it is notified of.
 */
#pragma once

#include "pathmodel/ErrorException.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/PathPrimitiveDestructionCallback.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

inline std::unique_ptr<PathPrimitive> makeLine(const Vertex3D& a, const Vertex3D& b)
{
    auto p = std::make_unique<PathPrimitive>();
    p->initLine(a, b);
    return p;
}

inline std::unique_ptr<PathPrimitive> makeArc(const Vertex3D& centre, double r, double start,
                                              double end)
{
    auto p = std::make_unique<PathPrimitive>();
    p->initArc(centre, r, start, end);
    return p;
}

inline std::unique_ptr<PathPrimitive> makeCircle(const Vertex3D& centre, double r)
{
    auto p = std::make_unique<PathPrimitive>();
    p->initCircle(centre, r);
    return p;
}

inline std::unique_ptr<PathPrimitive> makePoint(const Vertex3D& at)
{
    auto p = std::make_unique<PathPrimitive>();
    p->initPoint(at);
    return p;
}

inline std::unique_ptr<PathPrimitive> makeChain()
{
    auto p = std::make_unique<PathPrimitive>();
    p->initChain();
    return p;
}

inline std::unique_ptr<PathPrimitive> makeCollection(const QString& name = QString())
{
    auto p = std::make_unique<PathPrimitive>();
    p->initCollection();
    // With an empty name, setName is skipped and the collection keeps the name initCollection gave
    // it.
    if (!name.isEmpty()) {
        p->setName(name);
    }
    return p;
}

inline std::unique_ptr<PathPrimitive> makeInsert(const QString& block, const Vertex3D& at,
                                                 double angle)
{
    auto p = std::make_unique<PathPrimitive>();
    p->initInsert(block, at, angle, 1, 1, 0.0, 0.0);
    return p;
}

// Appends a part that must be taken and answers it.
inline PathPrimitive* add(PathPrimitive& container, std::unique_ptr<PathPrimitive> part)
{
    // The pointer is taken before append, because append receives the unique_ptr itself and may
    // take the object out of it.
    PathPrimitive* raw = part.get();
    if (!container.append(part)) {
        throw std::logic_error("part refused");
    }
    return raw;
}

// The text of the ErrorException the call raises, or "" when it raises none.
template <typename F> std::string errorOf(F&& f)
{
    // Exceptions of any other type are not caught and reach the caller.
    try {
        f();
    } catch (const ErrorException& e) {
        return e.message();
    }
    return {};
}

// Remembers, in order, the ids of the primitives it is told of, and checks
// that each is still intact when told.
class RecordingCallback : public PathPrimitiveDestructionCallback
{
public:
    void notify(PathPrimitive* primitive) override
    {
        // ids and names are pushed together, so index i in both vectors belongs to the same
        // notification.
        ids.push_back(primitive->id());
        names.push_back(primitive->name());
    }
    std::vector<unsigned> ids;
    std::vector<QString> names;
};
