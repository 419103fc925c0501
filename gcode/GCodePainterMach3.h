#pragma once

#include "gcode/GCodePainterBasic.h"

// "MACH3": the main program calls one numbered subprogram per tool path, as
// often as the tool path has passes; the subprogram steps to the next pass
// at its end.
class GCodePainterMach3 : public GCodePainterBasic
{
public:
    static constexpr int kTemplateSlot = 1;

    GCodePainterMach3(ToolRepository* repository, GCodeSettings settings);

    void setTool(int toolNumber) override;
    void beginChain(ChainInfo chain) override;
    void endChain() override;
    void emitLine(QString line) override;
    void emitLines(QStringList lines) override;
    QString finishProgram() override;

private:
    GCodeLines mainLines;
    GCodeLines subprogramLines;
    bool writeToMain = true;
};
