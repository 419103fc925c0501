/*
 * Splits the program into two lists, switched by writeToMain: the main program gets the header,
 * and each tool path's tool change, rapid to the pass start and M98 call, while the tool path's
 * body goes into its own O subprogram ending in M99. finishProgram puts the subprograms after the
 * main program's M30.
 */
#include "gcode/GCodePainterMach3.h"

#include "gcode/GCodeConfig.h"

GCodePainterMach3::GCodePainterMach3(ToolRepository* repository, GCodeSettings settings)
    : GCodePainterBasic(repository, settings)
{
    if (config != nullptr) {
        emitLines(config->headerLines(kTemplateSlot));
    }
}

void GCodePainterMach3::setTool(int toolNumber)
{
    changeTool(toolNumber, kTemplateSlot);
}

void GCodePainterMach3::beginChain(ChainInfo chain)
{
    writeToMain = true;
    chainInfo = chain;
    const QString name = commentName(chainInfo.name());
    emitLine(QStringLiteral("(calling path %1 )").arg(name));
    setTool(chainInfo.tool());
    rapidTo(chainInfo.passStart());
    emitLine(QStringLiteral("#%1=%2").arg(firstVariable).arg(0));
    // Example: macroNumber 30 and three passes give "M98 P30 L3", running O30 three times; the
    // step block at its end readies each following run.
    emitLine(QStringLiteral("M98 P%1 L%2").arg(macroNumber).arg(chainInfo.passCount()));
    writeToMain = false;
    emitLine(QStringLiteral("(path %1 definition)").arg(name));
    emitLine(QStringLiteral("O%1").arg(macroNumber));
    ++macroNumber;
}

void GCodePainterMach3::endChain()
{
    if (chainInfo.passCount() > 1) {
        emitStepBlock();
    }
    emitLine(QStringLiteral("M99"));
    emitLine(QStringLiteral("(end of path %1 definition)").arg(commentName(chainInfo.name())));
    chainInfo = ChainInfo();
    writeToMain = true;
    // After the calls the tool is not where the body left it.
    positionInvalid = true;
}

void GCodePainterMach3::emitLine(QString line)
{
    (writeToMain ? mainLines : subprogramLines).append(line);
}

void GCodePainterMach3::emitLines(QStringList lines)
{
    (writeToMain ? mainLines : subprogramLines).append(lines);
}

QString GCodePainterMach3::finishProgram()
{
    writeToMain = true;
    mainLines.append(QStringLiteral("M30"));
    return assemble({&mainLines, &subprogramLines});
}
