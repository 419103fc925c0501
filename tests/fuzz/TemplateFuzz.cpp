// Template text is read, and every list of every slot is asked for.

#include "FuzzInput.h"

#include "gcode/GCodeConfig.h"
#include "gcode/GCodeConfigReporter.h"

namespace {

// Takes every problem report of the template so none reaches the output; only the total length of
// the messages is kept.
class IgnoringReporter : public GCodeConfigReporter
{
public:
    void reportProblem(const QString& message) override { reported += message.size(); }
    qsizetype reported = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Static, so one temporary file serves every input of the process and is removed only when the
    // process ends.
    static FuzzInputFile input;
    IgnoringReporter reporter;
    const GCodeConfig config(QString::fromStdString(input.write(data, size)), &reporter);
    for (int slot = 0; slot < GCodeConfig::kSlotCount; ++slot) {
        const int relative = config.isIJKRelative(slot);
        // The result is an int, so any value but 0 or 1 counts as a broken property and aborts as
        // a finding.
        if (relative != 0 && relative != 1) {
            fuzzFinding("an arc-centre mode other than 0 and 1");
        }
        config.headerLines(slot);
        // Both results are dropped: only a crash or abort inside the calls counts, here with a
        // negative coordinate and 1e300 as values.
        config.toolChangeLines(slot, 12, 1.5, -2, 1e300);
    }
    return 0;
}
