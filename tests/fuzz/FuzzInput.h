#pragma once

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
[[noreturn]] inline void fuzzFinding(const std::string& what)
{
    std::cerr << "dxfvantor fuzz finding: " << what << std::endl;
    std::abort();
}

// The console reports of skipped entities would drown the fuzzer's own output.
inline void silenceConsoleReports()
{
    std::cerr.flush();
    std::cerr.rdbuf(nullptr);
}
