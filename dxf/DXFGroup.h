#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One group of a DXF file: the group-code line and the value line, both
// trimmed. Codes stay text and are compared exactly, so "010" is not "10".
struct DXFGroup
{
    std::string code;
    std::string value;

    // Codes are a few characters long: compared in line, since a call of the
    // library's comparison costs more than the comparison itself.
    bool hasCode(std::string_view text) const
    {
        if (code.size() != text.size()) {
            return false;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (code[i] != text[i]) {
                return false;
            }
        }
        return true;
    }
};

using DXFGroupList = std::vector<DXFGroup>;

// The groups an entity or a block header is made from, viewed where they lie:
// the reader collects them in a buffer it reuses for every entity, so that
// neither the groups nor their texts are copied or allocated again.
class DXFGroupRange
{
public:
    DXFGroupRange(const DXFGroup* first, const DXFGroup* last) : first_(first), last_(last) {}
    DXFGroupRange(const DXFGroupList& groups)
        : first_(groups.data()), last_(groups.data() + groups.size())
    {
    }

    const DXFGroup* begin() const { return first_; }
    const DXFGroup* end() const { return last_; }
    std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }

private:
    const DXFGroup* first_;
    const DXFGroup* last_;
};
