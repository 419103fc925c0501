/*
 * Writes DXF drawings as group-code and value line pairs for benchmarks. entity writes the header
 * groups every entity starts with, and line and arc build their entities on it. LargeDrawing
 * writes a BLOCKS section holding the block "Bolt", then fills ENTITIES with cells from writeCell
 * until the requested count is reached. Its destructor deletes the file, so it must outlive every
 * reader of path(). Copying is deleted so that only one object removes the file.
 */
#pragma once

// The generated drawing that the import and file benchmarks share.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace benchdrawing {

inline void group(std::ofstream& out, const char* code, const std::string& value)
{
    out << code << '\n' << value << '\n';
}

// Numbers with all the digits CAD programs write.
inline void group(std::ofstream& out, const char* code, double value)
{
    char text[32];
    // "%.15g" keeps fifteen significant digits, so 0.123456789012 is written out in full; 32 bytes
    // holds any such text.
    std::snprintf(text, sizeof text, "%.15g", value);
    group(out, code, std::string(text));
}

// The groups every entity of a recent drawing starts with: its kind, handle,
// owner, subclass markers, layer, line type, colour and line weight.
inline void entity(std::ofstream& out, const char* kind, const char* subclass)
{
    // A static in an inline function is one counter for the whole process, so handles keep rising
    // across every drawing written; "%X" turns 256 into "100".
    static unsigned handle = 0x100;
    char text[16];
    std::snprintf(text, sizeof text, "%X", handle++);
    group(out, "0", kind);
    group(out, "5", text);
    group(out, "330", "1F");
    group(out, "100", "AcDbEntity");
    group(out, "8", "Contour cuts");
    group(out, "6", "ByLayer");
    group(out, "62", "256");
    group(out, "370", "-1");
    group(out, "100", subclass);
}

inline void line(std::ofstream& out, double x0, double y0, double x1, double y1)
{
    entity(out, "LINE", "AcDbLine");
    group(out, "10", x0);
    group(out, "20", y0);
    group(out, "30", 0.0);
    group(out, "11", x1);
    group(out, "21", y1);
    group(out, "31", 0.0);
}

inline void arc(std::ofstream& out, double cx, double cy, double r, double start, double end,
                bool mirrored)
{
    entity(out, "ARC", "AcDbCircle");
    // With extrusion (0,0,-1), the DXF arbitrary-axis rule maps object x to world -x and an angle
    // θ to 180 − θ, and it turns the arc's direction around. Negating x and swapping and mapping
    // the angles keeps the same world arc. For example, 270..90 is written as 90..-90.
    group(out, "10", mirrored ? -cx : cx);
    group(out, "20", cy);
    group(out, "40", r);
    group(out, "50", mirrored ? 180.0 - end : start);
    group(out, "51", mirrored ? 180.0 - start : end);
    if (mirrored) {
        group(out, "230", -1.0);
    }
}

// A drawing of the given number of entities as CAD programs write them: contours of
// loose lines and arcs (some arcs in a mirrored plane), circles, polylines of
// both kinds with bulges, ellipses, splines and block instances, in a block
// definition and the ENTITIES section.
class LargeDrawing
{
public:
    // The process id and the count in the name keep concurrent runs and different sizes from
    // writing the same temp file.
    explicit LargeDrawing(int entityCount)
        : LargeDrawing(entityCount, (std::filesystem::temp_directory_path() /
                                     ("dxfvantor-bench-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(entityCount) + ".dxf"))
                                        .string())
    {
    }
    LargeDrawing(int entityCount, std::string path) : path_(std::move(path))
    {
        // Binary mode writes '\n' untranslated on every platform.
        std::ofstream out(path_, std::ios::binary);
        group(out, "0", "SECTION");
        group(out, "2", "BLOCKS");
        group(out, "0", "BLOCK");
        group(out, "2", "Bolt");
        group(out, "10", 0.0);
        group(out, "20", 0.0);
        // The block's one circle of radius 3 is what every INSERT of "Bolt" places.
        group(out, "0", "CIRCLE");
        group(out, "40", 3.0);
        group(out, "0", "ENDBLK");
        group(out, "0", "ENDSEC");
        group(out, "0", "SECTION");
        group(out, "2", "ENTITIES");
        int written = 0;
        // written is always below entityCount here, so room is at least 1, and writeCell writes at
        // least one entity but never more than room. The loop therefore ends with exactly
        // entityCount entities, or with none if entityCount is zero or less.
        for (int cell = 0; written < entityCount; ++cell) {
            written += writeCell(out, cell, entityCount - written);
        }
        group(out, "0", "ENDSEC");
        group(out, "0", "EOF");
    }
    ~LargeDrawing() { std::filesystem::remove(path_); }

    LargeDrawing(const LargeDrawing&) = delete;
    LargeDrawing& operator=(const LargeDrawing&) = delete;

    const std::string& path() const { return path_; }
    std::uintmax_t size() const { return std::filesystem::file_size(path_); }

private:
    // One cell of the drawing; answers the number of entities written.
    static int writeCell(std::ofstream& out, int cell, int room)
    {
        // 400 cells per row, 40 units apart, with long fractions so that every digit must be
        // parsed; cell 401 gives x 40.123456789012 and y 40.987654321098.
        const double x = (cell % 400) * 40.0 + 0.123456789012;
        const double y = (cell / 400) * 40.0 + 0.987654321098;
        switch (cell % 6) {
        case 0:
        case 1: {
            // A slot of two sides and two half circles, pieces in any order
            // and direction.
            if (room < 4) {
                break;
            }
            // Cells with cell % 6 of 0 or 1 are slots, and cell % 12 == 1 mirrors half of the
            // kind-1 slots (cells 1, 13, 25…).
            const bool mirrored = cell % 12 == 1;
            line(out, x + 20, y + 10, x, y + 10);
            arc(out, x + 20, y + 5, 5, 270, 90, mirrored);
            line(out, x, y, x + 20, y);
            arc(out, x, y + 5, 5, 90, 270, mirrored);
            return 4;
        }
        case 2:
            entity(out, "CIRCLE", "AcDbCircle");
            group(out, "10", x + 10);
            group(out, "20", y + 10);
            group(out, "40", 4.0);
            return 1;
        case 3:
            // An outline of sixteen corners.
            entity(out, "LWPOLYLINE", "AcDbPolyline");
            // Group 90 is the vertex count and 70 = 1 closes the outline; the angle step is π/8,
            // alternating radii of 15 and 11.
            group(out, "90", "16");
            group(out, "70", "1");
            for (int v = 0; v < 16; ++v) {
                const double r = v % 2 == 0 ? 15.0 : 11.0;
                group(out, "10", x + 20 + r * std::cos(v * 0.39269908169872414));
                group(out, "20", y + 20 + r * std::sin(v * 0.39269908169872414));
                // A bulge of tan(22.5°) on every fourth vertex makes that segment a 90° arc.
                group(out, "42", v % 4 == 0 ? 0.41421356 : 0.0);
            }
            return 1;
        case 4:
            if (room < 6) {
                break;
            }
            entity(out, "POLYLINE", "AcDb2dPolyline");
            // The 66 flag says VERTEX entities follow: the polyline, four vertices and the SEQEND
            // make 6 entities, hence the room check and the return value.
            group(out, "66", "1");
            group(out, "70", "1");
            for (int v = 0; v < 4; ++v) {
                entity(out, "VERTEX", "AcDb2dVertex");
                group(out, "10", x + v * 5.0);
                group(out, "20", y + (v % 2) * 5.0);
                group(out, "42", v == 3 ? -0.5 : 0.0);
            }
            group(out, "0", "SEQEND");
            group(out, "5", "0");
            return 6;
        default:
            // Of each 30 cells, cell 5 is a spline, cell 11 an ellipse, and cells 17, 23 and 29
            // are inserts.
            if (cell % 30 == 5) {
                entity(out, "SPLINE", "AcDbSpline");
                group(out, "71", "3");
                // Nine clamped knots match degree 3 with five control points (5 + 3 + 1).
                for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0}) {
                    group(out, "40", k);
                }
                for (int c = 0; c < 5; ++c) {
                    group(out, "10", x + c * 5.0);
                    group(out, "20", y + (c % 2) * 10.0);
                }
            } else if (cell % 30 == 11) {
                entity(out, "ELLIPSE", "AcDbEllipse");
                group(out, "10", x + 10);
                group(out, "20", y + 10);
                // The major axis end (8, 2) is relative to the centre, 40 is the minor/major
                // ratio, and the parameters 0 to 2π make a full ellipse.
                group(out, "11", 8.0);
                group(out, "21", 2.0);
                group(out, "40", 0.5);
                group(out, "41", 0.0);
                group(out, "42", 6.283185307179586);
            } else {
                entity(out, "INSERT", "AcDbBlockReference");
                group(out, "2", "Bolt");
                group(out, "10", x + 10);
                group(out, "20", y + 10);
                group(out, "50", 45.0);
            }
            return 1;
        }
        // A cell without room for its group writes one short line instead, so that the total stays
        // exact.
        line(out, x, y, x + 1, y);
        return 1;
    }

    std::string path_;
};

} // namespace benchdrawing
