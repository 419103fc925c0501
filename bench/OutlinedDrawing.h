#pragma once

// The drawing that the benchmarks of generated tool paths work on, imported
// as "Import DXF" imports it, and the outlines the path generator page makes
// for a whole part of it.
//
// DXFVANTOR_BENCH_DRAWING names a drawing file to read (such as those that
// ../shared/bench-drawings/make_big.py writes); without it the drawing is the
// generated one of LargeDrawing.h, of DXFVANTOR_BENCH_ENTITIES entities or the
// benchmark's own default.

#include "bench/LargeDrawing.h"
#include "dxf/dxfreader.h"
#include "pathmodel/GenerationParams.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/PathPrimitive.h"

#include <QModelIndex>
#include <QString>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace benchdrawing {

inline int entityCount(int byDefault)
{
    const char* text = std::getenv("DXFVANTOR_BENCH_ENTITIES");
    const int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : byDefault;
}

// The file named in the environment, or a generated drawing that lasts as
// long as this does.
class BenchDrawing
{
public:
    explicit BenchDrawing(int entitiesByDefault)
    {
        const char* named = std::getenv("DXFVANTOR_BENCH_DRAWING");
        if (named != nullptr && *named != '\0') {
            path_ = named;
        } else {
            generated_.emplace(entityCount(entitiesByDefault));
            path_ = generated_->path();
        }
    }

    const std::string& path() const { return path_; }
    QString fileName() const { return QString::fromStdString(path_); }

private:
    std::optional<LargeDrawing> generated_;
    std::string path_;
};

// Every non-empty block of the drawing as a part, in the reader's order: the
// drawing's own entities first, then its block definitions.
inline std::vector<std::unique_ptr<PathPrimitive>> readParts(const std::string& path)
{
    DXFReader reader;
    reader.readFile(path);
    std::vector<std::unique_ptr<PathPrimitive>> parts;
    for (unsigned b = 0; b < reader.blockCount(); ++b) {
        std::unique_ptr<PathPrimitive> block = reader.blockToPathPrimitive(b);
        if (block && block->childCount() > 0) {
            parts.push_back(std::move(block));
        }
    }
    return parts;
}

// The parts added to the document with their contours wrapped, as the import
// adds them; answers the first, the drawing's own part.
inline QModelIndex importParts(PathDataModel& model, const std::string& path)
{
    QModelIndex first;
    for (std::unique_ptr<PathPrimitive>& part : readParts(path)) {
        const QModelIndex added = model.addPath(std::move(part), true);
        if (!first.isValid()) {
            first = added;
        }
    }
    return first;
}

// An outline 1 outside (to the right of) every contour, 3 deep, from a safe
// depth of 2, with the first tool.
inline GenerationParams outlineParams()
{
    GenerationParams params;
    params.namePrefix = QStringLiteral("Outline");
    params.offset = 1.0;
    params.endDepth = 3.0;
    params.safeDepth = 2.0;
    params.tool = 1;
    return params;
}

// Generates the outlines for the whole part and keeps or drops them, through
// the calls the path generator page makes.
inline void generateOutlines(PathDataModel& model, const QModelIndex& part, bool accept)
{
    model.beginGeneration(part, outlineParams());
    bool done = false;
    model.generate(&done);
    model.endGeneration(accept);
}

} // namespace benchdrawing
