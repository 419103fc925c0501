#pragma once

#include "gcode/GCodeConfig.h"
#include "gcode/GCodeConfigReporter.h"
#include "gcode/GCodePainterBasic.h"
#include "gcode/GCodePainterEMC2.h"
#include "gcode/GCodePainterMach3.h"
#include "gcode/GCodePainterPlain.h"
#include "pathmodel/ToolRepository.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Collects the template reader's problems in place of the warning boxes.
class RecordingReporter : public GCodeConfigReporter
{
public:
    void reportProblem(const QString& message) override { problems.append(message); }
    QStringList problems;
};

// The dialects in the order of their template slots.
enum class Dialect
{
    Plain,
    Mach3,
    EMC2
};

inline int templateSlot(Dialect dialect)
{
    return static_cast<int>(dialect);
}

inline std::unique_ptr<GCodePainterBasic> makePainter(Dialect dialect, ToolRepository* tools,
                                                      const GCodeSettings& settings)
{
    switch (dialect) {
    case Dialect::Plain:
        return std::make_unique<GCodePainterPlain>(tools, settings);
    case Dialect::Mach3:
        return std::make_unique<GCodePainterMach3>(tools, settings);
    case Dialect::EMC2:
        return std::make_unique<GCodePainterEMC2>(tools, settings);
    }
    return nullptr;
}

// One tool path as the cutting strategy hands it over: its record and the
// calls of its first pass.
struct ToolPathCalls
{
    ChainInfo chain;
    std::function<void(MyPainter&)> body;
};

// A chain record with its pass plan, as the cutting strategy fills it.
inline ChainInfo plannedChain(const QString& name, int tool, double safeDepth,
                              const Vertex3D& passStart, double step, int passCount,
                              double feedFactor = 1.0)
{
    ChainInfo chain(name, false, passStart, passStart, 0.0, safeDepth, tool);
    chain.setFeedFactor(feedFactor);
    chain.setPasses(passStart, passStart, Vertex3D(0, 0, step), passCount);
    return chain;
}

// A whole program as the G-code panel runs it.
inline QString runProgram(GCodePainterBasic& painter, const std::vector<ToolPathCalls>& paths)
{
    painter.moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    for (const ToolPathCalls& path : paths) {
        painter.beginChain(path.chain);
        path.body(painter);
        painter.endChain();
    }
    painter.moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    return painter.finishProgram();
}

inline QStringList programLines(const QString& program)
{
    QStringList lines = program.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// The repository of the worked example: rapid-move height 5, tool 1 with feed
// 100 and spindle speed 10000.
inline std::unique_ptr<ToolRepository> exampleTools()
{
    auto tools = std::make_unique<ToolRepository>(true);
    tools->setG00Height(5.0);
    tools->tool(1)->setSpindleSpeed(10000.0);
    return tools;
}

inline GCodeSettings exampleSettings(GCodeConfig* config = nullptr)
{
    GCodeSettings settings;
    settings.ijkRelative = 0;
    settings.firstVariable = 30;
    settings.firstMacro = 30;
    settings.firstLine = 1000;
    settings.showLineNumbers = false;
    settings.config = config;
    return settings;
}
