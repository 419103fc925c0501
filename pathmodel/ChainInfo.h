#pragma once

#include "pathmodel/Vertex3D.h"

#include <QString>

// What a painter learns at the start of a tool path: its name, tool and
// depths, and how the first pass it is about to receive is repeated.
class ChainInfo
{
public:
    ChainInfo();
    ChainInfo(const QString& name, bool loop, const Vertex3D& chainStart, const Vertex3D& chainEnd,
              double top, double safeDepth, int tool);

    // Back to the record of no tool path; chainStart and chainEnd are kept.
    void reset();

    QString name() const { return name_; }
    int tool() const { return tool_; }
    double safeDepth() const { return safeDepth_; }
    double top() const { return top_; }
    bool isLoop() const { return loop_; }
    Vertex3D chainStart() const { return chainStart_; }
    Vertex3D chainEnd() const { return chainEnd_; }
    double feedFactor() const { return feedFactor_; }
    int passCount() const { return passCount_; }
    Vertex3D passStart() const { return passStart_; }
    Vertex3D passLevelPoint() const { return passLevelPoint_; }
    Vertex3D passOffset() const { return passOffset_; }

    void setLoop(bool loop) { loop_ = loop; }
    void setFeedFactor(double feedFactor) { feedFactor_ = feedFactor; }
    void setPasses(const Vertex3D& passStart, const Vertex3D& passLevelPoint,
                   const Vertex3D& passOffset, int passCount);

private:
    QString name_;
    int tool_ = 0;
    double safeDepth_ = 0.0;
    double top_ = 0.0;
    bool loop_ = false;
    Vertex3D chainStart_;
    Vertex3D chainEnd_;
    double feedFactor_ = 1.0;
    int passCount_ = 1;
    Vertex3D passStart_;
    Vertex3D passLevelPoint_;
    Vertex3D passOffset_;
};
