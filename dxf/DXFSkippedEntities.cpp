#include "dxf/DXFSkippedEntities.h"

#include <iostream>
#include <string_view>

void DXFSkippedEntities::add(const std::string& consoleLine, const std::string& errorText)
{
    std::cerr << consoleLine << std::endl;
    ++count_;
    if (firstLines_.size() < kKeptLines) {
        firstLines_.push_back(consoleLine);
    }
    std::string reason = reasonOf(errorText);
    const auto [found, added] = reasonIndex_.try_emplace(reason, reasons_.size());
    if (added) {
        reasons_.push_back({std::move(reason), 0});
    }
    ++reasons_[found->second].count;
}

std::string DXFSkippedEntities::reasonOf(const std::string& errorText)
{
    constexpr std::string_view kLead = "Error: ";
    constexpr std::string_view kSource = " in file ";
    std::string_view reason = errorText;
    if (reason.substr(0, kLead.size()) == kLead) {
        reason.remove_prefix(kLead.size());
    }
    const std::size_t source = reason.rfind(kSource);
    if (source != std::string_view::npos) {
        reason = reason.substr(0, source);
    }
    // The value a reason quotes ("value \"1,5\" is not a number") differs
    // from entity to entity; counted apart, a drawing written with the wrong
    // decimal sign would list one reason per number.
    std::string text(reason);
    const std::size_t open = text.find('"');
    const std::size_t close = open == std::string::npos ? open : text.rfind('"');
    if (close != std::string::npos && close > open) {
        const std::size_t end =
            close + 1 < text.size() && text[close + 1] == ' ' ? close + 2 : close + 1;
        text.erase(open, end - open);
    }
    return text;
}
