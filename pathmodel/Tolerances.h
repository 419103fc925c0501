#pragma once

// The tolerances of the whole path model, kept in one place.

// Two points are the same point when every coordinate differs by at most this
// (both ends inclusive); the same bound decides whether a number is zero.
constexpr double kPointTolerance = 0.00005;

// Parts are chained end to end when every coordinate differs by strictly less
// than this; the closed flag of a container follows the same rule.
constexpr double kChainTolerance = 0.001;

// Painters take a target within this bound on every axis (inclusive) as the
// current position.
constexpr double kPainterTolerance = 0.001;

// The 3-D view, in pixels of the screen: an arc is divided finely enough that
// no chord strays further than kViewChordError from it; the lines it draws
// leave out a vertex only where it lies closer than kViewThinning to the last
// one kept, so they stray at most twice that from the pieces they stand for.
constexpr double kViewChordError = 0.5;
constexpr double kViewThinning = 0.25;

// Nested block instances are followed this deep at most; a deeper nesting is a
// cycle among the blocks or a drawing no machine part needs.
constexpr int kMaxInsertDepth = 32;

// A project file nests its primitive blocks at most this deep, the document
// root's at depth 0: a primitive of the document lies less deep than this.
constexpr int kMaxTreeDepth = 256;

// A block array has at most this many columns and as many rows: a DXF file
// keeps the counts in 16 bits.
constexpr int kMaxArrayCount = 32767;

// A part places at most this many copies of blocks, counted through every
// level of nesting (an array of 10 x 10 copies of a block that itself places
// 5 counts 100 x (1 + 5)), and at most kMaxPlacedPieces pieces in them: the
// lines, arcs and points of every placed copy, drawing and tool paths,
// through every level of nesting (an array of 10 x 10 copies of a block of
// 40 pieces that itself places 5 copies of a block of 8 counts
// 100 x (40 + 5 x 8)). Every walk of a part visits every piece of every copy:
// drawing it, writing its G-code, its bounding box, a local copy and the
// tool-path lists. At the bounds each of these takes a few seconds at most;
// real drawings place tens to a few thousand copies.
constexpr long long kMaxPlacedCopies = 100000;
constexpr long long kMaxPlacedPieces = 2000000;

// A tool path is cut in at most this many depth passes, and a plunge ramp
// winds round its carrier at most this many times; more comes only from
// nonsensical tool values and would write millions of moves.
constexpr int kMaxPassCount = 10000;
constexpr int kMaxRampLaps = 10000;

// A depth to cut that is deeper than a whole number of passes by no more than
// this is cut in that number of passes, each deeper by its share: drawings
// write a z of 0 as -2.8e-16, and such noise, far below any machine's
// resolution, must not add a pass.
constexpr double kDepthNoise = 1e-6;

// Two angles (degrees or radians) that differ by at most this differ only by
// rounding: a DXF arc or ellipse whose ends meet after a whole turn is a full one.
constexpr double kAngleTolerance = 1e-9;

// A scale factor within this of 1 is 1, up to the rounding of the file's
// numbers.
constexpr double kScaleTolerance = 1e-9;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

inline bool isNearZero(double v)
{
    return v >= -kPointTolerance && v <= kPointTolerance;
}

inline double degreesToRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

inline double radiansToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

// Offsets and their clean-up.
// Two directions of travel closer than this (in degrees) to parallel or to
// opposite meet in a touching point, not a crossing.
constexpr double kTouchAngleTolerance = 0.0001;
// No offset path comes closer to its source than the offset less this.
constexpr double kGougeClearance = 0.0001;
// A pocket ring may reach this far beyond the box of the ring it came from.
constexpr double kRingGrowthTolerance = 0.0001;
// A path no longer than this is no offset.
constexpr double kMinimumOffsetLength = 0.001;
// A pocket ring that finds no further ring leaves uncleared area only where
// some point on its pocket side lies farther than the stepover and this from
// it; less is within the stepover, as where the last ring shrinks to nothing.
constexpr double kPocketRoomTolerance = 0.01;
// How many points in each direction of a ring's box, and how many points set
// in from its pieces at most, are tried for room left inside it.
constexpr int kPocketRoomGrid = 32;
constexpr int kPocketRoomPieceSamples = 4096;
// Where crossing offset pieces are sorted by their clearance, a loose end of
// a part shorter than this is a stub left past a crossing.
constexpr double kLooseStubLength = 0.05;
// Where the offset pieces are cut at every crossing, a part between two cuts
// is kept when it comes no nearer the source than the offset less this; cut
// points closer than kPointTolerance are one point.
constexpr double kCrossingPartClearance = 1e-7;
// A closed contour with at least this many pieces shorter than the offset is
// finely divided: its offset is made from the parts of the raw pieces that
// keep their clearance, not by walking the sides of the crossings.
constexpr int kFineContourPieces = 50;
// There, a stretch of a raw piece is left out of the search for crossings
// only when all of it lies nearer the source than the offset less this: ten
// point tolerances, twice as far as the crossing routines may place a
// crossing off both pieces together.
constexpr double kSurelyTooCloseMargin = 10 * kPointTolerance;
// There, a line piece's crossing with another may lie this far beyond its
// ends (rounding of pieces that meet end to end).
constexpr double kLineCrossingSlack = 1e-9;
// A clearance decided by more than this, times the size of the coordinates,
// stays decided whatever the rounding of distances and bounds: far more than
// that rounding and far less than any tolerance.
constexpr double kClearanceRounding = 1e-12;
// A closed contour encloses nothing (a line drawn there and back) when its
// area is at most the point tolerance times its length, and the middle of
// every piece lies within the chaining tolerance of a piece that runs back
// there, within this many degrees of the opposite direction.
constexpr double kRunBackAngle = 1.0;
