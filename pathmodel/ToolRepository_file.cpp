#include "pathmodel/ProjectFileReader.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolRepository.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

int colourComponent(double value)
{
    return static_cast<int>(std::clamp(std::trunc(value), 0.0, 255.0));
}

} // namespace

void ToolDefinition::write(QTextStream& stream) const
{
    stream << "CTD BEGIN\n";
    stream << "NAME " << fileText(name_) << '\n';
    stream << "SCDEPTH " << fileNumber(scDepth_) << '\n';
    stream << "FEED " << fileNumber(feed_) << '\n';
    stream << "PLUNGE_RAMP_LEN " << fileNumber(plungeRampLen_) << '\n';
    stream << "SPINDLE_SPEED " << fileNumber(spindleSpeed_) << '\n';
    stream << "RENDER_COLOR "
           << QStringLiteral("[%1,%2,%3]")
                  .arg(renderColor_.red())
                  .arg(renderColor_.green())
                  .arg(renderColor_.blue())
           << '\n';
    stream << "CTD END\n";
}

ToolDefinition ToolDefinition::read(ProjectFileReader& reader)
{
    const QString block = QStringLiteral("CTD");
    ToolDefinition tool(QString(), 0.0, 0.0, 0.0, 0.0, QColor(Qt::black));
    for (;;) {
        const ProjectLine line = reader.nextBlockLine(block);
        if (line.key == block) {
            if (line.value != QLatin1String("END")) {
                reader.fail(
                    QStringLiteral("\"%1 %2\" inside a CTD block").arg(line.key, line.value));
            }
            return tool;
        }
        if (line.key == QLatin1String("NAME")) {
            tool.name_ = line.text;
        } else if (line.key == QLatin1String("SCDEPTH")) {
            tool.scDepth_ = reader.real(line);
        } else if (line.key == QLatin1String("FEED")) {
            tool.feed_ = reader.real(line);
        } else if (line.key == QLatin1String("PLUNGE_RAMP_LEN")) {
            tool.plungeRampLen_ = reader.real(line);
        } else if (line.key == QLatin1String("SPINDLE_SPEED")) {
            tool.spindleSpeed_ = reader.real(line);
        } else if (line.key == QLatin1String("RENDER_COLOR")) {
            const Vertex3D rgb = reader.point(line);
            tool.renderColor_ = QColor(colourComponent(rgb.x()), colourComponent(rgb.y()),
                                       colourComponent(rgb.z()));
        } else {
            reader.passOver(line, block);
        }
    }
}

void ToolRepository::write(QTextStream& stream) const
{
    stream << "CTDR BEGIN\n";
    for (int number = 1; number <= count(); ++number) {
        tool(number)->write(stream);
    }
    stream << "G00HEIGHT " << fileNumber(g00Height_) << '\n';
    stream << "TOOLCHANGELOC " << filePoint(toolChangeLocation_) << '\n';
    stream << "CTDR END\n";
}

void ToolRepository::read(ProjectFileReader& reader)
{
    const QString block = QStringLiteral("CTDR");
    std::vector<ToolDefinition> tools;
    double height = g00Height_;
    Vertex3D location = toolChangeLocation_;
    for (;;) {
        const ProjectLine line = reader.nextBlockLine(block);
        if (line.key == block) {
            if (line.value != QLatin1String("END")) {
                reader.fail(
                    QStringLiteral("\"%1 %2\" inside a CTDR block").arg(line.key, line.value));
            }
            break;
        }
        if (line.key == QLatin1String("CTD")) {
            if (line.value != QLatin1String("BEGIN")) {
                reader.fail(
                    QStringLiteral("\"%1 %2\" outside a CTD block").arg(line.key, line.value));
            }
            tools.push_back(ToolDefinition::read(reader));
        } else if (line.key == QLatin1String("G00HEIGHT")) {
            height = reader.real(line);
        } else if (line.key == QLatin1String("TOOLCHANGELOC")) {
            location = reader.point(line);
        } else {
            reader.passOver(line, block);
        }
    }
    setTools(tools);
    g00Height_ = height;
    toolChangeLocation_ = location;
}
