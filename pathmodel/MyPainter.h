#pragma once

#include "pathmodel/ArcInfo.h"
#include "pathmodel/ChainInfo.h"
#include "pathmodel/Vertex3D.h"

class ToolRepository;

// The interface every output of the primitive tree is walked through. The
// base is complete: it traces what it receives on the console, so a painter
// overrides only what it needs.
//
// A painter serves one program text, picture or cut; it is neither shared
// nor copied.
class MyPainter
{
public:
    // Raises ErrorException for a null repository.
    explicit MyPainter(ToolRepository* tools);
    MyPainter(const MyPainter&) = delete;
    MyPainter& operator=(const MyPainter&) = delete;
    virtual ~MyPainter();

    virtual void setTool(int toolNumber);
    virtual void beginChain(ChainInfo chain);
    virtual void endChain();
    virtual void drawLine(Vertex3D from, Vertex3D to);
    virtual void drawPoint(Vertex3D p);
    virtual void drawArc(ArcInfo arc);
    virtual void drawWaypoint(Vertex3D p);
    virtual Vertex3D currentPosition() const;
    virtual void moveAtSafeHeight(Vertex3D target, bool noOutput);

protected:
    ToolRepository* tools;
};
