#include "dxf/dxfreader.h"

#include "dxf/DXFBlock.h"
#include "dxf/DXFEntity.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/InfoException.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace {

const char* const kSource = ".\\dxfreader";

// No line of a drawing comes near this; a longer one means the file is not
// a DXF text file, and reading it on would only fill memory.
constexpr std::size_t kMaxLineLength = 1024 * 1024;

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// Room for the groups of most entities, so that collecting them rarely grows
// the list.
constexpr std::size_t kTypicalGroupCount = 24;

std::string fileNameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace

void trimInPlace(std::string& text)
{
    const std::size_t last = text.find_last_not_of(" \t");
    if (last == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(last + 1);
    text.erase(0, text.find_first_not_of(" \t"));
}

std::string trimString(std::string text)
{
    trimInPlace(text);
    return text;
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

void DXFReader::readLine(std::istream& in, std::string& line)
{
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr) {
        return;
    }
    bool ended = false;
    try {
        for (;;) {
            const int c = buffer->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                ended = true;
                break;
            }
            if (c == '\n') {
                break;
            }
            if (line.size() == kMaxLineLength) {
                raiseError("line too long", kSource, 60);
            }
            line.push_back(static_cast<char>(c));
        }
    } catch (const std::ios_base::failure&) {
        raiseError("input file cannot be read", kSource, 61);
    }
    if (ended && line.empty()) {
        return;
    }
    ++linesRead_;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (linesRead_ == 1 && line.compare(0, 3, kByteOrderMark) == 0) {
        line.erase(0, 3);
    }
    trimInPlace(line);
}

DXFGroup DXFReader::readGroup(std::istream& in)
{
    DXFGroup group;
    groupLine_ = linesRead_ + 1;
    readLine(in, group.code);
    readLine(in, group.value);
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
        readGroups(in);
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

void DXFReader::readGroups(std::istream& in)
{
    std::string section;
    std::string currentKeyword;
    long long keywordLine = 0;
    DXFGroupList groups;
    DXFBlock* current = nullptr;
    bool entitiesBlockMade = false;
    const DXFEntityFactory factory;

    bool anySection = false;
    bool endMarker = false;

    DXFGroup group = readGroup(in);
    if (group.code == "AutoCAD Binary DXF") {
        raiseError("binary DXF files are not supported", kSource, 62);
    }
    for (;;) {
        // Only the group 0 "EOF" ends the drawing; a layer or a text of that
        // name is content.
        if (group.hasCode("0") && group.value == "EOF") {
            endMarker = true;
            break;
        }
        if (group.hasCode("0")) {
            if (section == "BLOCKS" && currentKeyword == "BLOCK") {
                auto block = std::make_unique<DXFBlock>();
                current = nullptr;
                try {
                    block->parseHeader(std::move(groups));
                    blocks_.push_back(block.get());
                    current = block.release();
                } catch (const ErrorException& e) {
                    reportSkipped("BLOCK", keywordLine, e.message());
                }
                sequence_ = Sequence::None;
                currentKeyword.clear();
            } else if (section == "BLOCKS" && currentKeyword == "ENDBLK") {
                current = nullptr;
                currentKeyword.clear();
            } else if (section == "ENTITIES" && !entitiesBlockMade) {
                auto block = std::make_unique<DXFBlock>(fileNameOf(fileName_), Vertex3D(0, 0, 0));
                blocks_.insert(blocks_.begin(), block.get());
                current = block.release();
                entitiesBlockMade = true;
                sequence_ = Sequence::None;
            }
            if (section != "ENTITIES" && entitiesBlockMade) {
                current = nullptr;
            }
            if (current != nullptr && !currentKeyword.empty()) {
                makeEntity(factory, *current, currentKeyword, std::move(groups), keywordLine);
            }
            currentKeyword.clear();
            groups.clear();
            groups.reserve(kTypicalGroupCount);
            if (group.value == "SECTION") {
                anySection = true;
                section = readGroup(in).value;
            } else if (group.value == "ENDSEC") {
                section.clear();
            } else if (!section.empty()) {
                currentKeyword = group.value;
                keywordLine = groupLine_;
            }
        } else if (!section.empty() && !currentKeyword.empty()) {
            groups.push_back(std::move(group));
        }
        // A blank code line ends the drawing as the end of the file does.
        group = readGroup(in);
        if (group.code.empty()) {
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

void DXFReader::makeEntity(const DXFEntityFactory& factory, DXFBlock& block,
                           const std::string& keyword, DXFGroupList groups, long long line)
{
    // The vertices of a polyline follow it up to a SEQEND. A vertex belongs to
    // no polyline outside such a run, and the run of a refused polyline goes
    // with it.
    const bool polyline = keyword == "POLYLINE";
    if (keyword == "VERTEX") {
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
    } else if (keyword == "SEQEND") {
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
        std::unique_ptr<DXFEntity> entity = factory.create(keyword, std::move(groups));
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

void DXFReader::reportSkipped(const std::string& kind, long long line,
                              const std::string& reason) const
{
    std::cerr << "DXF file " << fileName_ << ", line " << line << ": " << kind
              << " skipped: " << reason << std::endl;
}
