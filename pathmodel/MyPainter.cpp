/*
 * Base painter that refuses a null tool repository and otherwise writes each chain, line, point,
 * arc and waypoint it gets to standard output, ignoring tool changes, chain ends and safe-height
 * moves.
 */
#include "pathmodel/MyPainter.h"

#include "pathmodel/ErrorException.h"

#include <iostream>

MyPainter::MyPainter(ToolRepository* tools) : tools(tools)
{
    if (tools == nullptr) {
        raiseError("Tool repository not defined", ".\\MyPainter", 51);
    }
}

MyPainter::~MyPainter() = default;

void MyPainter::setTool(int) {}

void MyPainter::beginChain(ChainInfo chain)
{
    std::cout << "CHAIN " << chain.name().toStdString() << " from " << chain.chainStart() << " to "
              << chain.chainEnd() << (chain.isLoop() ? " (loop) in " : " in ") << std::endl;
}

void MyPainter::endChain() {}

void MyPainter::drawLine(Vertex3D from, Vertex3D to)
{
    std::cout << "PAINTER LINE " << from << "-" << to << std::endl;
}

void MyPainter::drawPoint(Vertex3D p)
{
    std::cout << "PAINTER POINT " << p << std::endl;
}

void MyPainter::drawArc(ArcInfo arc)
{
    std::cout << "PAINTER ARC " << arc.centre() << "D:" << arc.radius() << " B:" << arc.startAngle()
              << " E:" << arc.endAngle() << std::endl;
}

void MyPainter::drawWaypoint(Vertex3D p)
{
    std::cout << "PAINTER WAYPOINT " << p << std::endl;
}

Vertex3D MyPainter::currentPosition() const
{
    // The base keeps no position, so a default Vertex3D comes back whatever was drawn.
    return Vertex3D();
}

void MyPainter::moveAtSafeHeight(Vertex3D, bool) {}
