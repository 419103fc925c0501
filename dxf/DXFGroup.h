#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One group of a DXF file: the group-code line and the value line, both
// trimmed, as texts of their own (the reader itself views them in place).
// The code keeps its text: "010" is not "10".
struct DXFGroup
{
    std::string code;
    std::string value;
};

using DXFGroupList = std::vector<DXFGroup>;

// A group code as the parsers compare it: the number of a code written the
// one way a number is written without sign and leading zeros ("10", "0"),
// and kNoGroupCode for any other text ("010", "+10", "-1", "x", ""), which then
// matches no code the parsers know.
constexpr int kNoGroupCode = -1;
inline int dxfGroupCode(std::string_view text)
{
    // Codes have at most four digits; nine still fit an int.
    constexpr std::size_t kMaxDigits = 9;
    if (text.empty() || text.size() > kMaxDigits || (text[0] == '0' && text.size() > 1)) {
        return kNoGroupCode;
    }
    int code = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return kNoGroupCode;
        }
        code = code * 10 + (c - '0');
    }
    return code;
}

// A group as the parsers read it: the code as dxfGroupCode gives it, and the
// value viewed where it lies.
struct DXFGroupView
{
    int code = kNoGroupCode;
    std::string_view value;
};

using DXFGroupViewList = std::vector<DXFGroupView>;

// Views of the groups of a list, valid while the list is unchanged.
DXFGroupViewList viewsOf(const DXFGroupList& groups);

// The groups an entity or a block header is made from, viewed where they lie:
// the reader collects them in a buffer it reuses for every entity, so that
// neither the groups nor their texts are copied or allocated again.
class DXFGroupRange
{
public:
    DXFGroupRange(const DXFGroupView* first, const DXFGroupView* last) : first_(first), last_(last)
    {
    }
    DXFGroupRange(const DXFGroupViewList& groups)
        : first_(groups.data()), last_(groups.data() + groups.size())
    {
    }

    const DXFGroupView* begin() const { return first_; }
    const DXFGroupView* end() const { return last_; }
    std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }

private:
    const DXFGroupView* first_;
    const DXFGroupView* last_;
};
