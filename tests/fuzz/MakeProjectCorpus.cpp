// Makes the seed corpus of the project-load target: every drawing of the
// folders given, imported into a document of its own and saved as a project
// into the output folder. Drawings that cannot be imported are passed over.
// Usage: make_project_corpus OUTPUT-FOLDER DRAWING-FOLDER...

#include "support/DxfImport.h"

#include "pathmodel/ErrorException.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::cerr << "usage: make_project_corpus OUTPUT-FOLDER DRAWING-FOLDER..." << std::endl;
        return 2;
    }
    const fs::path output(argv[1]);
    std::error_code error;
    fs::create_directories(output, error);
    if (error) {
        std::cerr << "cannot make " << output << ": " << error.message() << std::endl;
        return 1;
    }
    std::vector<fs::path> drawings;
    for (int i = 2; i < argc; ++i) {
        for (const auto& entry : fs::directory_iterator(argv[i], error)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            if (extension == ".dxf") {
                drawings.push_back(entry.path());
            }
        }
        if (error) {
            std::cout << "no drawings at " << argv[i] << ", passed over" << std::endl;
            error.clear();
        }
    }
    std::sort(drawings.begin(), drawings.end());
    std::cerr.rdbuf(nullptr);
    int written = 0;
    for (const fs::path& drawing : drawings) {
        PathDataModel model;
        try {
            importDxf(model, drawing.string());
            ProjectFile::save(model,
                              QString::fromStdString((output / drawing.stem()).string() + ".vnt"));
            ++written;
        } catch (const ErrorException& e) {
            std::cout << drawing << " passed over: " << e.message() << std::endl;
        }
    }
    std::cout << written << " projects written to " << output << std::endl;
    return 0;
}
