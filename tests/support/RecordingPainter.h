/*
 * Test double for a painter. RecordingPainter overrides each MyPainter drawing call and appends a
 * PainterCall to its public calls vector instead of drawing. texts() then renders every record
 * through callText, callPoint and callNumber as one line, so a test can compare a whole sequence
 * as strings. chains() returns the ChainInfo of each beginChain in order. Each record fills only
 * the fields its kind uses; the others keep their defaults.
 */
#pragma once

#include "pathmodel/ArcInfo.h"
#include "pathmodel/ChainInfo.h"
#include "pathmodel/MyPainter.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/Vertex3D.h"

#include <QString>

#include <string>
#include <vector>

// One call a painter received, with its arguments.
struct PainterCall
{
    enum class Kind
    {
        SetTool,
        BeginChain,
        EndChain,
        Line,
        Point,
        Arc,
        Waypoint,
        MoveAtSafeHeight,
    };

    Kind kind = Kind::EndChain;
    // Line: its start; Point, Waypoint, MoveAtSafeHeight: the point.
    Vertex3D from;
    // Line: its end.
    Vertex3D to;
    // Only Arc sets arc, only BeginChain sets chain, only SetTool sets tool, and only
    // MoveAtSafeHeight sets noOutput.
    ArcInfo arc;
    ChainInfo chain;
    int tool = 0;
    bool noOutput = false;
};

// Numbers as "%g" writes them, with values within kPointTolerance of 0 as 0
// (so that -0 and rounding dust read as 0).
inline std::string callNumber(double v)
{
    // Format 'g' keeps six significant digits, so 0.1 + 0.2 prints "0.3" and 1234567 prints
    // "1.23457e+06". Values near zero are replaced by a literal 0.0 before formatting, so -0 never
    // shows a minus sign.
    return QString::number(isNearZero(v) ? 0.0 : v, 'g', 6).toStdString();
}

inline std::string callPoint(const Vertex3D& p)
{
    return "(" + callNumber(p.x()) + "," + callNumber(p.y()) + "," + callNumber(p.z()) + ")";
}

// One line of text per call, for comparing whole call sequences:
//   TOOL 2
//   BEGIN <name>
//   END
//   LINE (x,y,z)-(x,y,z)
//   POINT (x,y,z)
//   WAYPOINT (x,y,z)
//   ARC (cx,cy) r <radius> <start>-><end> (x,y,z)-(x,y,z)
//   SAFE (x,y,z) [silent]
inline std::string callText(const PainterCall& call)
{
    switch (call.kind) {
    case PainterCall::Kind::SetTool:
        return "TOOL " + std::to_string(call.tool);
    case PainterCall::Kind::BeginChain:
        return "BEGIN " + call.chain.name().toStdString();
    case PainterCall::Kind::EndChain:
        return "END";
    case PainterCall::Kind::Line:
        return "LINE " + callPoint(call.from) + "-" + callPoint(call.to);
    case PainterCall::Kind::Point:
        return "POINT " + callPoint(call.from);
    case PainterCall::Kind::Waypoint:
        return "WAYPOINT " + callPoint(call.from);
    case PainterCall::Kind::Arc:
        // The arc line gives the centre's x and y only, and prints the stored angles and end
        // points exactly as recorded, with no conversion.
        return "ARC (" + callNumber(call.arc.centre().x()) + "," +
               callNumber(call.arc.centre().y()) + ") r " + callNumber(call.arc.radius()) + " " +
               callNumber(call.arc.startAngle()) + "->" + callNumber(call.arc.endAngle()) + " " +
               callPoint(call.arc.startPoint()) + "-" + callPoint(call.arc.endPoint());
    case PainterCall::Kind::MoveAtSafeHeight:
        return "SAFE " + callPoint(call.from) + (call.noOutput ? " silent" : "");
    }
    // Reached only for a kind outside the enumerators listed above.
    return {};
}

// A painter that records every call it receives and draws nothing.
class RecordingPainter : public MyPainter
{
public:
    // The tool repository goes to MyPainter untouched; nothing here reads it.
    explicit RecordingPainter(ToolRepository* tools) : MyPainter(tools) {}

    void setTool(int toolNumber) override
    {
        PainterCall call;
        call.kind = PainterCall::Kind::SetTool;
        call.tool = toolNumber;
        calls.push_back(call);
    }
    void beginChain(ChainInfo chain) override
    {
        PainterCall call;
        call.kind = PainterCall::Kind::BeginChain;
        call.chain = chain;
        calls.push_back(call);
    }
    void endChain() override
    {
        PainterCall call;
        call.kind = PainterCall::Kind::EndChain;
        calls.push_back(call);
    }
    void drawLine(Vertex3D from, Vertex3D to) override
    {
        PainterCall call;
        call.kind = PainterCall::Kind::Line;
        call.from = from;
        call.to = to;
        calls.push_back(call);
    }
    // Point and Waypoint both go through pushPoint, which keeps the point in from.
    void drawPoint(Vertex3D p) override { pushPoint(PainterCall::Kind::Point, p); }
    void drawArc(ArcInfo arc) override
    {
        PainterCall call;
        call.kind = PainterCall::Kind::Arc;
        call.arc = arc;
        calls.push_back(call);
    }
    void drawWaypoint(Vertex3D p) override { pushPoint(PainterCall::Kind::Waypoint, p); }
    void moveAtSafeHeight(Vertex3D target, bool noOutput) override
    {
        PainterCall call;
        call.kind = PainterCall::Kind::MoveAtSafeHeight;
        // The target is kept in from, so callText prints it the same way as a point.
        call.from = target;
        call.noOutput = noOutput;
        calls.push_back(call);
    }

    // Lines come out in recording order, and an empty recording gives an empty vector.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const PainterCall& call : calls) {
            result.push_back(callText(call));
        }
        return result;
    }

    // The records of every beginChain, in order.
    std::vector<ChainInfo> chains() const
    {
        std::vector<ChainInfo> result;
        for (const PainterCall& call : calls) {
            if (call.kind == PainterCall::Kind::BeginChain) {
                result.push_back(call.chain);
            }
        }
        return result;
    }

    // Every override appends here. The vector is public so tests can read it or clear it between
    // steps.
    std::vector<PainterCall> calls;

private:
    void pushPoint(PainterCall::Kind kind, const Vertex3D& p)
    {
        PainterCall call;
        call.kind = kind;
        call.from = p;
        calls.push_back(call);
    }
};
