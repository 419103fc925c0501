#include "dxf/dxfreader.h"

#include "dxf/DXFBlock.h"
#include "dxf/DXFEntity.h"
#include "dxf/DXFLineSource.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/InfoException.h"

#include <algorithm>
#include <fstream>
#include <memory>

using namespace std::string_view_literals;

namespace {

const char* const kSource = ".\\dxfreader";

const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The text without the blanks and tabs at its start and end.
std::string_view trimmed(const char* first, const char* last)
{
    while (first != last && isBlank(*first)) {
        ++first;
    }
    while (last != first && isBlank(last[-1])) {
        --last;
    }
    return {first, static_cast<std::size_t>(last - first)};
}

std::string fileNameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace

std::string trimString(std::string text)
{
    return std::string(trimmed(text.data(), text.data() + text.size()));
}

DXFReader::DXFReader() = default;

DXFReader::~DXFReader()
{
    for (DXFBlock* block : blocks_) {
        delete block;
    }
}

unsigned DXFReader::blockCount() const
{
    return static_cast<unsigned>(blocks_.size());
}

const DXFBlock* DXFReader::block(unsigned index) const
{
    return index < blocks_.size() ? blocks_[index] : nullptr;
}

// In line: a drawing has millions of lines, and calling out for each costs
// as much as taking it apart.
inline std::string_view DXFReader::readLine(DXFLineSource& lines)
{
    std::string_view raw;
    if (!lines.next(raw)) {
        return {};
    }
    ++linesRead_;
    const char* first = raw.data();
    const char* last = first + raw.size();
    if (last != first && last[-1] == '\r') {
        --last;
    }
    if (linesRead_ == 1 && last - first >= 3 && std::equal(first, first + 3, kByteOrderMark)) {
        first += 3;
    }
    return trimmed(first, last);
}

inline void DXFReader::readGroupInto(DXFLineSource& lines, LineGroup& group, std::string* codeText)
{
    groupLine_ = linesRead_ + 1;
    // Reading the value line may move the code line: it is taken apart first.
    const std::string_view code = readLine(lines);
    group.code = dxfGroupCode(code);
    group.blankCode = code.empty();
    if (codeText != nullptr) {
        codeText->assign(code);
    }
    group.value = readLine(lines);
}

DXFGroup DXFReader::readGroup(std::istream& in)
{
    // Piece by piece, so that nothing beyond the group is taken from the stream.
    DXFLineSource lines(in, 1);
    DXFGroup group;
    LineGroup read;
    readGroupInto(lines, read, &group.code);
    group.value.assign(read.value);
    return group;
}

void DXFReader::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!fileName_.empty()) {
        raiseError("object already in use", kSource, 51);
    }
    fileName_ = path;
    if (!in.is_open()) {
        raiseError("input file does not exist", kSource, 56);
    }
    try {
        DXFLineSource lines(in);
        readGroups(lines);
    } catch (const ErrorException&) {
        // A file that is not read to its end marker is unusable as a whole;
        // nothing of it is offered for import.
        for (DXFBlock* block : blocks_) {
            delete block;
        }
        blocks_.clear();
        throw;
    }
}

void DXFReader::readGroups(DXFLineSource& lines)
{
    std::string section;
    std::string currentKeyword;
    long long keywordLine = 0;
    // The texts of the record being collected stay where the line source
    // read them (it holds them from the record's keyword on); the first
    // `collected` of held say where its groups lie there, and they are viewed
    // in place once the record is complete. Both lists keep their room from
    // one record to the next, so that reading a drawing allocates next to
    // nothing once its longest record is read.
    std::vector<HeldGroup> held;
    std::size_t collected = 0;
    DXFGroupViewList views;
    DXFBlock* current = nullptr;
    bool entitiesBlockMade = false;
    const DXFEntityFactory factory;

    bool anySection = false;
    bool endMarker = false;

    LineGroup group;
    std::string firstCode;
    readGroupInto(lines, group, &firstCode);
    if (firstCode == "AutoCAD Binary DXF") {
        raiseError("binary DXF files are not supported", kSource, 62);
    }
    for (;;) {
        // Only the group 0 "EOF" ends the drawing; a layer or a text of that
        // name is content.
        if (group.code == 0 && group.value == "EOF") {
            endMarker = true;
            break;
        }
        if (group.code == 0) {
            viewHeld(lines, held.data(), collected, views);
            const DXFGroupRange groups(views);
            if (section == "BLOCKS"sv && currentKeyword == "BLOCK"sv) {
                auto block = std::make_unique<DXFBlock>();
                current = nullptr;
                try {
                    block->parseHeader(groups);
                    blocks_.push_back(block.get());
                    current = block.release();
                } catch (const ErrorException& e) {
                    reportSkipped("BLOCK", keywordLine, e.message());
                }
                sequence_ = Sequence::None;
                currentKeyword.clear();
            } else if (section == "BLOCKS"sv && currentKeyword == "ENDBLK"sv) {
                current = nullptr;
                currentKeyword.clear();
            } else if (section == "ENTITIES"sv && !entitiesBlockMade) {
                auto block = std::make_unique<DXFBlock>(fileNameOf(fileName_), Vertex3D(0, 0, 0));
                blocks_.insert(blocks_.begin(), block.get());
                current = block.release();
                entitiesBlockMade = true;
                sequence_ = Sequence::None;
            }
            if (section != "ENTITIES"sv && entitiesBlockMade) {
                current = nullptr;
            }
            if (current != nullptr && !currentKeyword.empty()) {
                makeEntity(factory, *current, currentKeyword, groups, keywordLine);
            }
            currentKeyword.clear();
            collected = 0;
            lines.release();
            if (group.value == "SECTION") {
                anySection = true;
                readGroupInto(lines, group);
                section = group.value;
            } else if (group.value == "ENDSEC") {
                section.clear();
            } else if (!section.empty()) {
                currentKeyword = group.value;
                keywordLine = groupLine_;
                lines.hold();
            }
        } else if (!section.empty() && !currentKeyword.empty()) {
            // Field by field: a group built apart and copied in would be
            // written and read back in pieces of different sizes, which
            // stalls the processor on every group.
            if (collected == held.size()) {
                held.emplace_back();
            }
            HeldGroup& slot = held[collected++];
            slot.code = group.code;
            // A missing value line at the end of the file lies nowhere.
            slot.offset = group.value.empty() ? 0 : lines.heldOffset(group.value);
            slot.size = group.value.size();
        }
        // A blank code line ends the drawing as the end of the file does.
        readGroupInto(lines, group);
        if (group.blankCode) {
            break;
        }
    }
    if (!anySection) {
        raiseError("not a DXF file", kSource, 64);
    }
    if (!endMarker) {
        raiseError("the file ends before its end marker", kSource, 65);
    }
}

void DXFReader::viewHeld(const DXFLineSource& lines, const HeldGroup* held, std::size_t count,
                         DXFGroupViewList& views)
{
    views.resize(count);
    if (count == 0) {
        return;
    }
    const char* const start = lines.heldStart();
    for (std::size_t i = 0; i < count; ++i) {
        views[i].code = held[i].code;
        views[i].value = std::string_view(start + held[i].offset, held[i].size);
    }
}

void DXFReader::makeEntity(const DXFEntityFactory& factory, DXFBlock& block,
                           const std::string& keyword, DXFGroupRange groups, long long line)
{
    // The vertices of a polyline follow it up to a SEQEND. A vertex belongs to
    // no polyline outside such a run, and the run of a refused polyline goes
    // with it.
    const bool polyline = keyword == "POLYLINE"sv;
    if (keyword == "VERTEX"sv) {
        if (sequence_ == Sequence::PolylineSkipped) {
            return;
        }
        if (sequence_ != Sequence::PolylineOpen) {
            reportSkipped(keyword, line,
                          block.entities().empty()
                              ? errorText("NULL ptr argument - how should i work with this?",
                                          ".\\DXFEntity", 451)
                              : errorText("VERTEX outside of a POLYLINE", kSource, 63));
            return;
        }
    } else if (keyword == "SEQEND"sv) {
        const Sequence ended = sequence_;
        sequence_ = Sequence::None;
        if (ended == Sequence::PolylineSkipped) {
            return;
        }
        if (block.entities().empty()) {
            reportSkipped(
                keyword, line,
                errorText("NULL ptr argument - how should i work with this?", ".\\DXFEntity", 472));
            return;
        }
    } else {
        sequence_ = Sequence::None;
    }

    try {
        std::unique_ptr<DXFEntity> entity = factory.createFrom(keyword, groups);
        block.addEntity(entity.get());
        entity.release();
        if (polyline) {
            sequence_ = Sequence::PolylineOpen;
        }
    } catch (const InfoException&) {
        // A kind the importer does not know (TEXT, HATCH, ...): not geometry
        // to cut, and too common to report one by one.
    } catch (const ErrorException& e) {
        reportSkipped(keyword, line, e.message());
        if (polyline) {
            sequence_ = Sequence::PolylineSkipped;
        }
    }
}

void DXFReader::reportSkipped(const std::string& kind, long long line, const std::string& reason)
{
    skipped_.add("DXF file " + fileName_ + ", line " + std::to_string(line) + ": " + kind +
                     " skipped: " + reason,
                 reason);
}
