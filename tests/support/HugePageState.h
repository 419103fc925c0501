#pragma once

// What the system says of the memory behind an address: whether transparent
// huge pages are offered at all, and whether the mapping holding the address
// may be given them (its "THPeligible" in /proc/self/smaps). Linux only; the
// tests that ask skip elsewhere.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace hugepagestate {

// Whether the system gives huge pages to memory that asks for them.
inline bool offered()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    return modes.find("[always]") != std::string::npos ||
           modes.find("[madvise]") != std::string::npos;
}

// 1 or 0 for the mapping that holds the address; -1 when none is found.
inline int eligible(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        const std::size_t dash = line.find('-');
        const std::size_t blank = line.find(' ');
        if (dash != std::string::npos && blank != std::string::npos && dash < blank &&
            line.find(':') > blank) {
            const std::uintptr_t start = std::strtoull(line.c_str(), nullptr, 16);
            const std::uintptr_t end = std::strtoull(line.c_str() + dash + 1, nullptr, 16);
            inside = start <= at && at < end;
        } else if (inside && line.rfind("THPeligible:", 0) == 0) {
            return std::atoi(line.c_str() + 12);
        }
    }
    return -1;
}

} // namespace hugepagestate
