#pragma once

#include "gcode/GCodePainterBasic.h"

// "EMC2": the body is written once inside an o-word while loop that counts
// the passes; an o-word if skips the stepping lines after the last pass.
class GCodePainterEMC2 : public GCodePainterBasic
{
public:
    static constexpr int kTemplateSlot = 2;

    GCodePainterEMC2(ToolRepository* repository, GCodeSettings settings);

    void setTool(int toolNumber) override;
    void beginChain(ChainInfo chain) override;
    void endChain() override;
    void emitLine(QString line) override;
    void emitLines(QStringList lines) override;
    QString finishProgram() override;

private:
    GCodeLines programLines;
};
