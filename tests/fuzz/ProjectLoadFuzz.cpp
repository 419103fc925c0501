// Project text is loaded into a document; a text that loads must save, load
// into a new document and save again to the same text.

#include "FuzzInput.h"
#include "support/DxfImport.h"

#include "pathmodel/ErrorException.h"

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
    QByteArray again;
    try {
        again = textAfterLoading(ProjectFile::toText(model));
    } catch (const ErrorException& e) {
        fuzzFinding("a loaded project was refused once saved: " + e.message());
    }
    if (again != savedText(model)) {
        fuzzFinding("load, save, load and save gave another text");
    }
    return 0;
}
