// Runs a fuzz target once over every file of the corpus folders and files
// given, in name order: the regression run of the targets for compilers
// without libFuzzer.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

// The fuzz target linked into this program supplies the definition. Each input is passed to it
// once, and its return value is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path given(argv[i]);
        std::error_code error;
        // Folders are searched recursively. A path that is neither a folder nor a regular file, a
        // missing one included, is reported and passed over without ending the run.
        if (fs::is_directory(given, error)) {
            for (const auto& entry : fs::recursive_directory_iterator(given, error)) {
                if (entry.is_regular_file()) {
                    inputs.push_back(entry.path());
                }
            }
        } else if (fs::is_regular_file(given, error)) {
            inputs.push_back(given);
        } else {
            std::cout << "no corpus at " << given << ", passed over" << std::endl;
        }
    }
    // Sorting the paths gives the same order on every run.
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // A file that cannot be read ends the whole run with status 1.
        if (!in && !in.eof()) {
            std::cerr << "cannot read " << path << std::endl;
            return 1;
        }
        std::cout << "running " << path.string() << std::endl;
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << inputs.size() << " inputs run" << std::endl;
    // The driver returns 0 once every input has been run.
    return 0;
}
