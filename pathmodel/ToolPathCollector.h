#pragma once

#include <QList>

// What the tool-path walk of the tree fills: the id path of every tool path
// found, from the start of the walk down to the tool path, in walk order.
struct ToolPathCollector
{
    QList<QList<unsigned int>> paths;
    // The ids from the start of the walk down to the primitive being visited.
    QList<unsigned int> currentPath;
};
