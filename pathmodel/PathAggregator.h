#pragma once

#include <memory>

class PathPrimitive;

// Turns the loose parts of a container, in their given order, into one flat
// contour: consecutive parts are joined by trimming them to their crossing or
// by a connecting arc, the result is cut into loop-free pieces and only the
// longest piece is kept. Every operation works in place; parts removed on the
// way are deleted.
class PathAggregator
{
public:
    // How joinPair joined two consecutive parts.
    enum JoinKind : int
    {
        MEET = 0,       // they already meet
        TRIMMED = 1,    // both were trimmed to their crossing
        ARC = 2,        // a connecting arc goes between them
        UNJOINABLE = 3, // they cannot be joined
    };

    struct JoinResult
    {
        int kind = UNJOINABLE;
        // The connecting arc of kind ARC; null otherwise.
        std::unique_ptr<PathPrimitive> arc;
    };

    struct ArcSpans
    {
        double counterClockwise = 0.0;
        double clockwise = 0.0;
    };

    // The whole operation: afterwards the container is a CHAIN of lines, arcs
    // and points. closed joins the last part to the first; the sign of radius
    // chooses the side on which connecting arcs turn. When a step raises, the
    // container gets its parts back as they were (as copies) before the error
    // passes on.
    static void aggregate(PathPrimitive& container, bool closed, double radius);

    // One joining pass over the container's parts; answers the number of
    // groups. Two or more groups become the children of the container, which
    // turns into a COLLECTION; a single group's leaves become the children of
    // the container, which turns into a CHAIN. Restores the parts when it
    // raises, like aggregate.
    static int joinPass(PathPrimitive& container, bool closed, double radius);

    // Joins two consecutive parts, trimming them in place for kind TRIMMED.
    static JoinResult joinPair(PathPrimitive& a, PathPrimitive& b, double radius);

    // The arc of radius |radius| that starts at a's end, tangent to it, and
    // turns towards b's start direction the shorter way.
    static std::unique_ptr<PathPrimitive> connectingArc(const PathPrimitive& a,
                                                        const PathPrimitive& b, double radius);

    // The sweeps from s to e in degrees, each way round.
    static ArcSpans arcSpan(double s, double e);

    // Cuts the first loop out of the chain and answers it as a new CHAIN; the
    // chain keeps the remaining parts, shortcut at the crossing. Null when the
    // chain has no loop.
    static std::unique_ptr<PathPrimitive> cutLoop(PathPrimitive& chain);

    // Splits the chain into loop-free pieces. Without a loop the chain goes
    // into collection when one is given (and chain is left null) or stays with
    // the caller. With a loop, all pieces go into collection, or into a new
    // COLLECTION when none is given, which is answered; chain is left null.
    static std::unique_ptr<PathPrimitive> splitLoops(std::unique_ptr<PathPrimitive>& chain,
                                                     PathPrimitive* collection = nullptr);

    // A CHAIN with loops becomes a COLLECTION of its loop-free pieces and
    // counts them; a COLLECTION counts 1 plus its children's counts, each
    // child processed the same way; anything else counts 1.
    static int groupCount(PathPrimitive& primitive);

    // Keeps the longest child (the first of equally long ones) and deletes
    // every other.
    static void keepLongest(PathPrimitive& container);

    // Replaces the container's children by the lines, arcs and points found
    // under them, depth-first in child order; everything else is deleted.
    static void flatten(PathPrimitive& container);
};
