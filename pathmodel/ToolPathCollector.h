#pragma once

#include <QList>
#include <QSet>

class PathPrimitive;

// What the tool-path walk of the tree fills: the id path of every tool path
// found, from the start of the walk down to the tool path, in walk order.
struct ToolPathCollector
{
    QList<QList<unsigned int>> paths;
    // The ids from the start of the walk down to the primitive being visited.
    QList<unsigned int> currentPath;
    // The blocks whose walk found no tool path: every other instance of them
    // finds none either, and is not walked again.
    QSet<const PathPrimitive*> blocksWithoutToolPaths;
};
