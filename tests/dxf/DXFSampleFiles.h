#pragma once

// The real drawings beside the repository, and the Python that has ezdxf, for
// the tests that compare our import with an independent reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace dxfsamples {

inline const std::filesystem::path kSamples =
    std::filesystem::path(DXFVANTOR_SHARED_DIR) / "dxf-samples";
inline const char* const kPython = "/usr/bin/python3";

// The file names of the drawings, sorted; a single empty name when there are
// none, so that one test can say the folder is missing.
inline std::vector<std::string> sampleFiles()
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kSamples, error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".dxf") {
            files.push_back(entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        files.push_back("");
    }
    return files;
}

inline std::string testName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.empty() ? "NoSamples" : info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

inline bool ezdxfAvailable()
{
    static const bool available =
        std::system((std::string(kPython) + " -c 'import ezdxf' 2>/dev/null").c_str()) == 0;
    return available;
}

// Runs an oracle script on one sample drawing and collects what it prints;
// false when the oracle cannot run here (no Python, no ezdxf: exit code 3).
inline bool runPythonOracle(const std::string& script, const std::string& file, std::string& output)
{
    const std::string command =
        std::string(kPython) + " '" + script + "' '" + (kSamples / file).string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 127) {
        return false;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "ezdxf could not read " << file;
    return true;
}

} // namespace dxfsamples
