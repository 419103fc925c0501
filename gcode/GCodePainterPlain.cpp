/*
 * Writes the tool change and setup of each tool path to programLines directly, records the body in
 * bodyLines while recording is set, and in endChain copies that body once per pass. finishProgram
 * adds M30.
 */
#include "gcode/GCodePainterPlain.h"

#include "gcode/GCodeConfig.h"

GCodePainterPlain::GCodePainterPlain(ToolRepository* repository, GCodeSettings settings)
    : GCodePainterBasic(repository, settings)
{
    if (config != nullptr) {
        emitLines(config->headerLines(kTemplateSlot));
    }
}

void GCodePainterPlain::setTool(int toolNumber)
{
    changeTool(toolNumber, kTemplateSlot);
}

void GCodePainterPlain::beginChain(ChainInfo chain)
{
    chainInfo = chain;
    recording = false;
    emitLine(QStringLiteral("(path %1 definition)").arg(commentName(chainInfo.name())));
    setTool(chainInfo.tool());
    rapidTo(chainInfo.passStart());
    emitLine(QStringLiteral("#%1=%2").arg(firstVariable).arg(0));
    recording = true;
}

void GCodePainterPlain::endChain()
{
    recording = false;
    // Example: three passes give body, step block, body, step block, body; the step block is
    // written with recording cleared, so it lands in programLines. With fewer than one pass no
    // copy is written.
    for (int k = chainInfo.passCount(); k >= 1; --k) {
        programLines.append(bodyLines);
        if (k > 1) {
            emitStepBlock();
        }
    }
    emitLine(QStringLiteral("(end of path %1 definition)").arg(commentName(chainInfo.name())));
    chainInfo = ChainInfo();
    bodyLines.clear();
    // After the passes the tool is not where the body left it.
    positionInvalid = true;
}

void GCodePainterPlain::emitLine(QString line)
{
    (recording ? bodyLines : programLines).append(line);
}

void GCodePainterPlain::emitLines(QStringList lines)
{
    (recording ? bodyLines : programLines).append(lines);
}

QString GCodePainterPlain::finishProgram()
{
    recording = false;
    programLines.append(QStringLiteral("M30"));
    return assemble({&programLines});
}
