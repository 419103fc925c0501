/*
 * Builds and resets the record a painter receives at the start of a tool path; each record starts
 * as one pass at a feed factor of 1.
 */
#include "pathmodel/ChainInfo.h"

ChainInfo::ChainInfo()
{
    // A default record is the reset one: named "dummy", with tool 0 and zero depths.
    reset();
}

// The pass fields keep their member defaults here: one pass, feed factor 1 and default vertices.
ChainInfo::ChainInfo(const QString& name, bool loop, const Vertex3D& chainStart,
                     const Vertex3D& chainEnd, double top, double safeDepth, int tool)
    : name_(name), tool_(tool), safeDepth_(safeDepth), top_(top), loop_(loop),
      chainStart_(chainStart), chainEnd_(chainEnd)
{
}

void ChainInfo::reset()
{
    name_ = QStringLiteral("dummy");
    tool_ = 0;
    safeDepth_ = 0.0;
    top_ = 0.0;
    loop_ = false;
    passCount_ = 1;
    feedFactor_ = 1.0;
    passStart_ = Vertex3D();
    passLevelPoint_ = Vertex3D();
    passOffset_ = Vertex3D();
}

void ChainInfo::setPasses(const Vertex3D& passStart, const Vertex3D& passLevelPoint,
                          const Vertex3D& passOffset, int passCount)
{
    passStart_ = passStart;
    passLevelPoint_ = passLevelPoint;
    passOffset_ = passOffset;
    passCount_ = passCount;
}
