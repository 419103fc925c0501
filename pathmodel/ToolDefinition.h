#pragma once

#include <QColor>
#include <QString>

class ProjectFileReader;
class ProjectFileWriter;

// One milling tool: the values the cutting strategy, the G-code painters and
// the views read. Setters only store; callers validate.
class ToolDefinition
{
public:
    ToolDefinition(const QString& name, double scDepth, double feed, double plungeRampLen,
                   double spindleSpeed, const QColor& renderColor);

    QString name() const { return name_; }
    double scDepth() const { return scDepth_; }
    double feed() const { return feed_; }
    double plungeRampLen() const { return plungeRampLen_; }
    double spindleSpeed() const { return spindleSpeed_; }
    QColor renderColor() const { return renderColor_; }

    void setName(const QString& name) { name_ = name; }
    void setScDepth(double scDepth) { scDepth_ = scDepth; }
    void setFeed(double feed) { feed_ = feed; }
    void setPlungeRampLen(double plungeRampLen) { plungeRampLen_ = plungeRampLen; }
    void setSpindleSpeed(double spindleSpeed) { spindleSpeed_ = spindleSpeed; }
    void setRenderColor(const QColor& renderColor) { renderColor_ = renderColor; }

    // Project file: the CTD block (ToolRepository_file.cpp). read is called
    // after the opening line; a damaged block raises ErrorException naming the
    // line.
    void write(ProjectFileWriter& out) const;
    static ToolDefinition read(ProjectFileReader& reader);

private:
    QString name_;
    double scDepth_;
    double feed_;
    double plungeRampLen_;
    double spindleSpeed_;
    QColor renderColor_;
};
