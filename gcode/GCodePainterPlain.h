#pragma once

#include "gcode/GCodePainterBasic.h"

// "Plain": the body of a tool path is written out once per pass, with the
// lines that step to the next pass between the copies.
class GCodePainterPlain : public GCodePainterBasic
{
public:
    static constexpr int kTemplateSlot = 0;

    GCodePainterPlain(ToolRepository* repository, GCodeSettings settings);

    void setTool(int toolNumber) override;
    void beginChain(ChainInfo chain) override;
    void endChain() override;
    void emitLine(QString line) override;
    void emitLines(QStringList lines) override;
    QString finishProgram() override;

private:
    GCodeLines bodyLines;
    GCodeLines programLines;
    bool recording = false;
};
