#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// The entities an import leaves out for a reason other than their kind (the
// kinds it does not know stay unmentioned). Each goes to the console as it is
// left out, as before, and is counted by its reason here, so that the user
// can be told once, after the import, what the drawing lost.
class DXFSkippedEntities
{
public:
    struct Reason
    {
        std::string text;
        std::size_t count;
    };

    // Only the first console lines are kept; a damaged drawing may give one
    // for each of millions of entities.
    static constexpr std::size_t kKeptLines = 5;

    // Writes the console line and counts the entity under the reason of the
    // error text ("Error: <reason> in file <source> line number <line>").
    void add(const std::string& consoleLine, const std::string& errorText);

    bool empty() const { return count_ == 0; }
    std::size_t count() const { return count_; }
    // In the order in which each reason first came up.
    const std::vector<Reason>& reasons() const { return reasons_; }
    // The first kKeptLines console lines, without their line ends.
    const std::vector<std::string>& firstLines() const { return firstLines_; }

    // The reason of an error text: without "Error: ", the source it names and
    // the value it quotes.
    static std::string reasonOf(const std::string& errorText);

private:
    std::size_t count_ = 0;
    std::vector<Reason> reasons_;
    std::unordered_map<std::string, std::size_t> reasonIndex_;
    std::vector<std::string> firstLines_;
};
