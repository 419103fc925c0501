/*
 * Writes every line into one list: the template header, then for each tool path a comment, the
 * tool change, a rapid to the pass start and the pass variable set to 0. A tool path with more
 * than one pass has its body inside an o-word while loop counted by variable #firstVariable+1,
 * closed in endChain; finishProgram adds M30.
 */
#include "gcode/GCodePainterEMC2.h"

#include "gcode/GCodeConfig.h"

GCodePainterEMC2::GCodePainterEMC2(ToolRepository* repository, GCodeSettings settings)
    : GCodePainterBasic(repository, settings)
{
    if (config != nullptr) {
        emitLines(config->headerLines(kTemplateSlot));
    }
}

void GCodePainterEMC2::setTool(int toolNumber)
{
    changeTool(toolNumber, kTemplateSlot);
}

void GCodePainterEMC2::beginChain(ChainInfo chain)
{
    chainInfo = chain;
    emitLine(QStringLiteral("(calling path %1 )").arg(commentName(chainInfo.name())));
    setTool(chainInfo.tool());
    rapidTo(chainInfo.passStart());
    emitLine(QStringLiteral("#%1=%2").arg(firstVariable).arg(0));
    if (chainInfo.passCount() > 1) {
        const int counter = firstVariable + 1;
        emitLine(QStringLiteral("#%1=%2").arg(counter).arg(chainInfo.passCount()));
        emitLine(QStringLiteral("o%1 while [#%2 GT 0]").arg(macroNumber).arg(counter));
    }
}

void GCodePainterEMC2::endChain()
{
    if (chainInfo.passCount() > 1) {
        const int counter = firstVariable + 1;
        // Example: macroNumber 30 and three passes give "o30 while [#31 GT 0]" and "o31 if [#31 GT
        // 1]", so the step runs after the first two passes only; the next tool path starts at o32.
        emitLine(QStringLiteral("o%1 if [#%2 GT 1]").arg(macroNumber + 1).arg(counter));
        emitStepBlock();
        emitLine(QStringLiteral("o%1 endif ").arg(macroNumber + 1));
        emitLine(QStringLiteral("#%1=[#%1-1]").arg(counter));
        emitLine(QStringLiteral("o%1 endwhile").arg(macroNumber));
        macroNumber += 2;
    }
    chainInfo = ChainInfo();
    // After the loop the tool is not where the body left it.
    positionInvalid = true;
}

void GCodePainterEMC2::emitLine(QString line)
{
    programLines.append(line);
}

void GCodePainterEMC2::emitLines(QStringList lines)
{
    programLines.append(lines);
}

QString GCodePainterEMC2::finishProgram()
{
    programLines.append(QStringLiteral("M30"));
    return assemble({&programLines});
}
