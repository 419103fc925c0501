/*
 * Writes and reads the tool table as nested text blocks: a CTDR block holding one CTD block per
 * tool, then the rapid-move height and the tool-change location. Reading goes line by line through
 * ProjectFileReader until the block's own key comes back with END. Keys it does not know are
 * handed to passOver, and the CTDR reader passes each nested CTD BEGIN on to ToolDefinition::read,
 * which consumes everything up to its CTD END.
 */
#include "pathmodel/ProjectFileReader.h"
#include "pathmodel/ProjectFileWriter.h"
#include "pathmodel/ToolDefinition.h"
#include "pathmodel/ToolRepository.h"

#include <algorithm>
#include <cmath>

namespace {

// Drops the fraction, then clamps into the colour range: 12.9 gives 12, 300.2 gives 255, -4 gives
// 0.
int colourComponent(double value)
{
    return static_cast<int>(std::clamp(std::trunc(value), 0.0, 255.0));
}

} // namespace

void ToolDefinition::write(ProjectFileWriter& out) const
{
    out.put("CTD BEGIN\n");
    out.textLine(0, "NAME", name_);
    out.numberLine(0, "SCDEPTH", scDepth_);
    out.numberLine(0, "FEED", feed_);
    out.numberLine(0, "PLUNGE_RAMP_LEN", plungeRampLen_);
    out.numberLine(0, "SPINDLE_SPEED", spindleSpeed_);
    // Written as a bracketed triple so that read can parse it back with reader.point.
    out.put("RENDER_COLOR [");
    out.integer(renderColor_.red());
    out.put(',');
    out.integer(renderColor_.green());
    out.put(',');
    out.integer(renderColor_.blue());
    out.put("]\n");
    out.put("CTD END\n");
}

ToolDefinition ToolDefinition::read(ProjectFileReader& reader)
{
    constexpr std::string_view block = "CTD";
    // Fields missing from the block keep these starting values: an empty name, zeros and black.
    ToolDefinition tool(QString(), 0.0, 0.0, 0.0, 0.0, QColor(Qt::black));
    for (;;) {
        const ProjectLine line = reader.nextBlockLine(block);
        if (line.key == block) {
            if (line.value != "END") {
                reader.fail(QStringLiteral("\"%1\" inside a CTD block")
                                .arg(ProjectFileReader::keyAndValue(line)));
            }
            return tool;
        }
        if (line.key == "NAME") {
            tool.name_ = ProjectFileReader::text(line.text);
        } else if (line.key == "SCDEPTH") {
            tool.scDepth_ = reader.real(line);
        } else if (line.key == "FEED") {
            tool.feed_ = reader.real(line);
        } else if (line.key == "PLUNGE_RAMP_LEN") {
            tool.plungeRampLen_ = reader.real(line);
        } else if (line.key == "SPINDLE_SPEED") {
            tool.spindleSpeed_ = reader.real(line);
        } else if (line.key == "RENDER_COLOR") {
            const Vertex3D rgb = reader.point(line);
            tool.renderColor_ = QColor(colourComponent(rgb.x()), colourComponent(rgb.y()),
                                       colourComponent(rgb.z()));
        } else {
            reader.passOver(line, block);
        }
    }
}

void ToolRepository::write(ProjectFileWriter& out) const
{
    out.put("CTDR BEGIN\n");
    // Tools go out in number order, so reading them back in file order restores the same
    // numbering.
    for (int number = 1; number <= count(); ++number) {
        tool(number)->write(out);
    }
    out.numberLine(0, "G00HEIGHT", g00Height_);
    out.pointLine(0, "TOOLCHANGELOC", toolChangeLocation_);
    out.put("CTDR END\n");
}

void ToolRepository::read(ProjectFileReader& reader)
{
    constexpr std::string_view block = "CTDR";
    std::vector<ToolDefinition> tools;
    // Height and location start from the current values, so a block without them leaves them
    // unchanged.
    double height = g00Height_;
    Vertex3D location = toolChangeLocation_;
    for (;;) {
        const ProjectLine line = reader.nextBlockLine(block);
        if (line.key == block) {
            if (line.value != "END") {
                reader.fail(QStringLiteral("\"%1\" inside a CTDR block")
                                .arg(ProjectFileReader::keyAndValue(line)));
            }
            break;
        }
        if (line.key == "CTD") {
            if (line.value != "BEGIN") {
                reader.fail(QStringLiteral("\"%1\" outside a CTD block")
                                .arg(ProjectFileReader::keyAndValue(line)));
            }
            tools.push_back(ToolDefinition::read(reader));
        } else if (line.key == "G00HEIGHT") {
            height = reader.real(line);
        } else if (line.key == "TOOLCHANGELOC") {
            location = reader.point(line);
        } else {
            reader.passOver(line, block);
        }
    }
    // Nothing is stored until the closing line is reached, so a block that raises part way leaves
    // the table, height and location as they were. An empty tool list still ends with the default
    // tool.
    setTools(tools);
    g00Height_ = height;
    toolChangeLocation_ = location;
}
