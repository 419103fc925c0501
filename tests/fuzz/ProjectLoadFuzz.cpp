// Project text is loaded into a document; a text that loads must save, load
// into a new document and save again to the same text.

#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    PathDataModel model;
    try {
        ProjectContent content = ProjectFile::parse(bytes);
        model.loadProject(content);
    } catch (const ErrorException&) {
        return 0;
    }
    requireProjectRoundTrip(model);
    return 0;
}
