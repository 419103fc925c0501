#pragma once

#include "dxf/DXFBlock.h"
#include "dxf/DXFEntity.h"
#include "dxf/dxfreader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>

// Lines joined with line feeds, one after each line.
inline std::string dxfLines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// A drawing whose ENTITIES section holds the given groups.
inline std::string entitiesSection(const std::string& body)
{
    return dxfLines({"0", "SECTION", "2", "ENTITIES"}) + body +
           dxfLines({"0", "ENDSEC", "0", "EOF"});
}

// A file in the temporary folder, removed again at the end of the test.
class TempFile
{
public:
    explicit TempFile(const std::string& content, const std::string& name = "drawing.dxf")
    {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("dxfvantor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / name).string();
        std::ofstream out(path_, std::ios::binary);
        out << content;
    }
    ~TempFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
};

// Reads the text as a DXF file and returns what the console was told.
inline std::string readText(DXFReader& reader, const std::string& content)
{
    TempFile file(content);
    testing::internal::CaptureStderr();
    try {
        reader.readFile(file.path());
    } catch (...) {
        testing::internal::GetCapturedStderr();
        throw;
    }
    return testing::internal::GetCapturedStderr();
}

// The only entity of the first block, as the given class; fails the test
// when there is not exactly one of that class.
template <class Entity> const Entity* onlyEntity(const DXFReader& reader)
{
    const DXFBlock* block = reader.block(0);
    if (block == nullptr || block->entities().size() != 1) {
        ADD_FAILURE() << "expected one entity in the first block";
        return nullptr;
    }
    const auto* entity = dynamic_cast<const Entity*>(block->entities().front());
    if (entity == nullptr) {
        ADD_FAILURE() << "the entity is a " << block->entities().front()->kind();
    }
    return entity;
}
