#pragma once

#include "support/DxfImport.h"

#include "pathmodel/ErrorException.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

// What the fuzz targets share: the readers take files by path, so every input
// is written to one temporary file of the process first.
class FuzzInputFile
{
public:
    FuzzInputFile()
    {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                "/dxfvantor-fuzz-XXXXXX";
        const int fd = ::mkstemp(path_.data());
        if (fd < 0) {
            std::perror("dxfvantor fuzz: cannot make a temporary file");
            std::abort();
        }
        ::close(fd);
    }
    ~FuzzInputFile() { std::remove(path_.c_str()); }

    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    const std::string& write(const uint8_t* data, std::size_t size)
    {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
            std::perror("dxfvantor fuzz: cannot write the input");
            std::abort();
        }
        return path_;
    }

private:
    std::string path_;
};

// A broken property: the input that shows it is the finding.
// Written past std::cerr, which the targets may have silenced.
[[noreturn]] inline void fuzzFinding(const std::string& what)
{
    std::fprintf(stderr, "dxfvantor fuzz finding: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The console reports of skipped entities would drown the fuzzer's own output.
inline void silenceConsoleReports()
{
    std::cerr.flush();
    std::cerr.rdbuf(nullptr);
}

// A document must save, load into a new document and save again to the same
// text.
inline void requireProjectRoundTrip(const PathDataModel& model)
{
    QByteArray again;
    try {
        again = textAfterLoading(ProjectFile::toText(model));
    } catch (const ErrorException& e) {
        fuzzFinding("the saved document was refused on load: " + e.message());
    }
    if (again != savedText(model)) {
        fuzzFinding("save, load and save gave another text");
    }
}
