// DXF bytes are read, converted and added to a document as the import command
// does; the document is then saved, loaded into a new document and saved
// again, and both texts must be the same.

#include "FuzzInput.h"

#include "pathmodel/InfoException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static FuzzInputFile input;
    static const bool silenced = (silenceConsoleReports(), true);
    (void)silenced;

    PathDataModel model;
    try {
        importDxf(model, input.write(data, size));
    } catch (const ErrorException&) {
        return 0;
    } catch (const InfoException& e) {
        fuzzFinding("InfoException escaped the import: " + e.message());
    }
    if (!model.root()->children().empty()) {
        requireProjectRoundTrip(model);
    }
    return 0;
}
