#pragma once

#include "dxf/DXFEntityConverter.h"
#include "dxf/DXFGroup.h"
#include "dxf/DXFSkippedEntities.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DXFBlock;
class DXFEntity;
class DXFEntityFactory;
class DXFLineSource;
class PathPrimitive;

// Reads one DXF drawing (the ASCII form, two lines per group) into blocks of
// entities: the ENTITIES section first, named after the file, then every block
// definition of the BLOCKS section in file order.
//
// An entity that cannot be used is skipped: an unsupported kind silently, any
// other problem (a number out of range, a curve that cannot be evaluated, a
// VERTEX outside a polyline, a mesh) with a line on the console that names the
// entity's kind, where it stands in the file and why; skipped() gathers these
// reports, and those of the conversion, for the user. Reading ends normally
// only at the group 0 "EOF". A file that cannot be read, that holds no
// section, or that ends (or reaches a blank code line) before its end marker
// raises ErrorException, and the reader then holds no blocks.
class DXFReader
{
public:
    DXFReader();
    ~DXFReader();

    DXFReader(const DXFReader&) = delete;
    DXFReader& operator=(const DXFReader&) = delete;

    // Once per reader.
    void readFile(const std::string& path);

    unsigned blockCount() const;
    // The block at a 0-based index, still owned by the reader; null past the end.
    const DXFBlock* block(unsigned index) const;

    // Reads the next group; at the end of the file its code and value are empty.
    DXFGroup readGroup(std::istream& in);

    // Conversion into path primitives (dxfreader_convert.cpp): the block at
    // the 0-based index as a new collection named after it, its geometry
    // relative to its base point; null past the end. An entity that cannot be
    // converted is left out and reported on the console and in skipped(),
    // once for each time its block is converted.
    std::unique_ptr<PathPrimitive> blockToPathPrimitive(unsigned index) const;

    // The entities left out so far by reading and converting, with the
    // reasons; the kinds the reader does not know are not among them.
    const DXFSkippedEntities& skipped() const { return skipped_; }

private:
    // The block instances the document could not place, found once.
    const RefusedInserts& refusedInserts() const;
    mutable std::optional<RefusedInserts> refusedInserts_;

    // A group as the reader takes it in: the code as dxfGroupCode reads it,
    // whether the code line is blank, and the value, valid until the next read.
    struct LineGroup
    {
        int code = kNoGroupCode;
        bool blankCode = true;
        std::string_view value;
    };
    // Where a group of the record being collected lies among the held lines.
    struct HeldGroup
    {
        int code;
        std::size_t offset;
        std::size_t size;
    };

    void readGroups(DXFLineSource& lines);
    // The next group; its code's text too into codeText, when given.
    void readGroupInto(DXFLineSource& lines, LineGroup& group, std::string* codeText = nullptr);
    // The next line, trimmed; valid until the next read.
    std::string_view readLine(DXFLineSource& lines);
    // Views of the first count held groups where they now lie.
    static void viewHeld(const DXFLineSource& lines, const HeldGroup* held, std::size_t count,
                         DXFGroupViewList& views);
    void makeEntity(const DXFEntityFactory& factory, DXFBlock& block, const std::string& keyword,
                    DXFGroupRange groups, long long line);
    void reportSkipped(const std::string& kind, long long line, const std::string& reason);

    std::vector<DXFBlock*> blocks_;
    std::string fileName_;
    // Converting a block adds to it as well.
    mutable DXFSkippedEntities skipped_;

    // Position in the file being read, for the console reports.
    long long linesRead_ = 0;
    long long groupLine_ = 0;

    // Where the current block stands in a POLYLINE, VERTEX ..., SEQEND run.
    enum class Sequence
    {
        None,
        PolylineOpen,
        PolylineSkipped
    };
    Sequence sequence_ = Sequence::None;
};

// The text without the blanks and tabs at its start and end.
std::string trimString(std::string text);
