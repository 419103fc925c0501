#pragma once

#include <QString>
#include <QStringList>

#include <array>

class GCodeConfigReporter;
class QIODevice;

// The template file of the G-code dialects: header lines, tool-change lines
// and the arc-centre mode per dialect slot (0 Plain, 1 MACH3, 2 EMC2, 3 the
// lists a dialect falls back on when its own are empty). Read once; only read
// afterwards.
class GCodeConfig
{
public:
    static constexpr int kSlotCount = 4;
    static constexpr int kDefaultSlot = 3;
    enum BlockKind
    {
        Header = 0,
        ToolChange = 1,
        Settings = 2,
        NoBlock = 3
    };

    // Loads the file at path. Problems go to the reporter (not owned, may be
    // null: then to the console); the reporter is not kept after loading.
    explicit GCodeConfig(const QString& path, GCodeConfigReporter* reporter = nullptr);

    // Sets the defaults, then reads the file. A file that cannot be opened is
    // reported and the shipped template (icons/config.cfg as built into the
    // program) is read in its place. A dialect that the file leaves without
    // header lines or without tool-change lines (its own and the fallback
    // slot's both empty) is reported and gets those of the shipped template,
    // header lines written for the dialect's arc-centre mode.
    void load(const QString& path, GCodeConfigReporter* reporter = nullptr);

    // A marker line "%begin|%end <slot> <kind>"; false, outputs untouched,
    // unless it holds exactly three words.
    static bool parseBlockMarker(const QString& line, bool& begin, int& slot, int& kind);
    // True with both words when the line holds exactly two words.
    static bool parseSetting(const QString& line, QString& key, QString& value);

    QStringList headerLines(int slot) const;
    // Fills "XXX" with the tool number and "XYZTC" with the location words.
    QStringList toolChangeLines(int slot, int tool, double x, double y, double z) const;
    int isIJKRelative(int slot) const;

private:
    GCodeConfig() = default;
    // The shipped template as built into the program.
    static const GCodeConfig& builtIn();

    void setDefaults();
    void read(QIODevice& device, GCodeConfigReporter* reporter);
    void useBuiltInWhereEmpty(const QString& path, GCodeConfigReporter* reporter);
    const QStringList& ownOrDefault(const std::array<QStringList, kSlotCount>& blocks,
                                    int slot) const;

    std::array<QStringList, kSlotCount> headerBlocks;
    std::array<QStringList, kSlotCount> toolChangeBlocks;
    std::array<int, kSlotCount> ijkRelative;
};
