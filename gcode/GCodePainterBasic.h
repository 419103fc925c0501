#pragma once

#include "gcode/GCodeLines.h"
#include "gcode/GCodeSettings.h"
#include "pathmodel/ChainInfo.h"
#include "pathmodel/MyPainter.h"

#include <QString>
#include <QStringList>

class GCodeConfig;
class ToolRepository;

// Turns the painter protocol into G-code lines. It tracks where the tool is so
// that it writes no needless moves, writes tool changes and hands every line
// to the dialect (emitLine, emitLines); the dialect frames the tool paths and
// puts the program together.
class GCodePainterBasic : public MyPainter
{
public:
    // Coordinate words of formatCoordinates.
    enum CoordinateMode
    {
        FeedMove = 0,  // X Y Z[z+#v]
        PassLevel = 1, // Z[z+#v]
        Across = 2,    // X Y
        Centre = 3,    // I J
        UpDown = 4     // Z
    };

    GCodePainterBasic(ToolRepository* repository, GCodeSettings settings);
    ~GCodePainterBasic() override;

    void drawLine(Vertex3D from, Vertex3D to) override;
    void drawPoint(Vertex3D p) override;
    void drawArc(ArcInfo arc) override;
    void drawWaypoint(Vertex3D p) override;
    Vertex3D currentPosition() const override;
    void moveAtSafeHeight(Vertex3D target, bool noOutput) override;

    virtual void emitLine(QString line) = 0;
    virtual void emitLines(QStringList lines) = 0;
    // The whole program; called once, after the last tool path.
    virtual QString finishProgram() = 0;

protected:
    // The tool change for a dialect; its template lines come from templateSlot.
    void changeTool(int toolNumber, int templateSlot);

    QString formatCoordinates(const Vertex3D& point, int mode) const;
    // The same words written at out (room for six numbers with their words);
    // answers where they end.
    char* writeCoordinates(char* out, const Vertex3D& point, int mode) const;
    bool sameCoordinates(const Vertex3D& a, const Vertex3D& b, int mode) const;
    void rapidTo(Vertex3D target);
    void setPosition(const Vertex3D& p);

    // The lines between two passes: the pass variable grows by the step, then
    // up, across and down to the pass start at the new level.
    void emitStepBlock();
    // A name that can stand inside a comment.
    static QString commentName(const QString& name);
    // Takes the lines of the lists, labels them when line numbers are shown and
    // joins them; the line numbers pass the lines either way.
    QString assemble(std::initializer_list<GCodeLines*> lists);
    QString assemble(QStringList& lines);

    int currentTool = 0;
    ToolRepository* repository;
    int ijkRelative;
    int firstVariable;
    int macroNumber;
    int lineNumber;
    bool showLineNumbers;
    GCodeConfig* config;
    Vertex3D position;
    bool positionInvalid = true;
    ChainInfo chainInfo;

private:
    double rapidHeight() const;
    double feedOf(int toolNumber) const;
    void emitFeed(double feed);
    void emitMove(const char* prefix, const Vertex3D& point, int mode);
    // Hands the text to emitLine as one line.
    void emitText(const char* begin, const char* end);

    // The text of the last F word written; empty before the first.
    QString lastFeed;
    // The line handed to emitLine, kept so that its memory serves every line.
    QString lineText_;
};
