#pragma once

#include <string>
#include <string_view>
#include <vector>

// One group of a DXF file: the group-code line and the value line, both
// trimmed. Codes stay text and are compared exactly, so "010" is not "10".
struct DXFGroup
{
    std::string code;
    std::string value;

    bool hasCode(std::string_view text) const { return std::string_view(code) == text; }
};

using DXFGroupList = std::vector<DXFGroup>;
