/*
 * Reads the G-code template into header lines, tool-change lines and an arc-centre mode for each
 * slot, then answers lookups for a dialect slot. load resets to defaults and reads the file line
 * by line: % marker lines open and close a block, and the lines between go to the open block's
 * slot. useBuiltInWhereEmpty then fills each dialect left without lines from the shipped template,
 * which builtIn parses once. Lookups go through ownOrDefault, so an empty or out-of-range slot
 * takes the fallback slot's lists. Problems never stop reading; each goes to the reporter, or to
 * the Qt warning log when there is none.
 */
#include "gcode/GCodeConfig.h"

#include "gcode/GCodeConfigReporter.h"
#include "gcode/GCodeConfigShipped.h"
#include "gcode/GCodeNumber.h"

#include <QBuffer>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QtDebug>

namespace {

// Stripped only from the first line, so a template saved as UTF-8 with a byte order mark still
// starts with a recognisable # or % line.
const QByteArray kUtf8ByteOrderMark("\xEF\xBB\xBF");

// The template shipped beside the program, for a start without it.
const QByteArray kBuiltInTemplate(kShippedTemplate);

QString withoutLineEnd(QString line)
{
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) {
        line.chop(1);
    }
    return line;
}

QStringList words(const QString& line)
{
    // Splits on runs of whitespace and drops empty pieces, so leading blanks and a kept line end
    // never count as words; the expression is compiled once.
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return line.split(whiteSpace, Qt::SkipEmptyParts);
}

void report(GCodeConfigReporter* reporter, const QString& message)
{
    if (reporter != nullptr) {
        reporter->reportProblem(message);
    } else {
        qWarning().noquote() << message;
    }
}

bool isValidSlot(int slot)
{
    return slot >= 0 && slot < GCodeConfig::kSlotCount;
}

} // namespace

GCodeConfig::GCodeConfig(const QString& path, GCodeConfigReporter* reporter)
{
    load(path, reporter);
}

const GCodeConfig& GCodeConfig::builtIn()
{
    // Parsed on first use only and kept for the program's life. No reporter is passed, so problems
    // in the shipped text go to the warning log. It never runs useBuiltInWhereEmpty, which itself
    // calls builtIn.
    static const GCodeConfig shipped = [] {
        GCodeConfig config;
        config.setDefaults();
        QBuffer buffer;
        buffer.setData(kBuiltInTemplate);
        buffer.open(QIODevice::ReadOnly | QIODevice::Text);
        config.read(buffer, nullptr);
        return config;
    }();
    return shipped;
}

void GCodeConfig::setDefaults()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        headerBlocks[slot].clear();
        toolChangeBlocks[slot].clear();
    }
    // Slot 2 starts relative and the others absolute, since read stores relative as 1 and absolute
    // as 0.
    ijkRelative = {0, 0, 1, 0};
}

void GCodeConfig::load(const QString& path, GCodeConfigReporter* reporter)
{
    setDefaults();
    QFile file(path);
    // The copy replaces everything and skips useBuiltInWhereEmpty, so the shipped template is used
    // exactly as it stands.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report(reporter, QObject::tr("Cannot open %1 file - use default values").arg(path));
        // A program without units and modes would run in whatever state the
        // controller was left in: the defaults are the shipped template's.
        *this = builtIn();
        return;
    }
    read(file, reporter);
    // Runs after reading, so a dialect counts as empty only once every block of the file has been
    // seen.
    useBuiltInWhereEmpty(path, reporter);
}

// The same holds for a dialect that the file leaves without lines: a template
// with only some dialects, an empty one, or a file that is no template.
void GCodeConfig::useBuiltInWhereEmpty(const QString& path, GCodeConfigReporter* reporter)
{
    static const char* const kDialectNames[] = {"Plain", "MACH3", "EMC2"};
    const GCodeConfig& shipped = builtIn();
    for (int slot = 0; slot < kDefaultSlot; ++slot) {
        const bool noHeader = ownOrDefault(headerBlocks, slot).isEmpty();
        const bool noToolChange = ownOrDefault(toolChangeBlocks, slot).isEmpty();
        if (noHeader) {
            // Header lines set the controller's arc-centre mode: the dialect
            // takes built-in lines written for the mode of its arcs, another
            // dialect's when its own are written for the other mode.
            int source = slot;
            // The loop stops as soon as the source's shipped mode equals this dialect's mode.
            // Example: the file sets slot 2 to absolute and gives it no header; if shipped slot 2
            // is relative and shipped slot 0 absolute, other 0 matches and slot 0's header is
            // taken. With no match, the dialect's own slot stays the source.
            for (int other = 0;
                 other < kDefaultSlot && shipped.ijkRelative[source] != ijkRelative[slot];
                 ++other) {
                if (shipped.ijkRelative[other] == ijkRelative[slot]) {
                    source = other;
                }
            }
            headerBlocks[slot] = shipped.headerBlocks[source];
            // Copied along with the header so the lines and the mode agree; when no shipped slot
            // matched, this overrides the mode the file set.
            ijkRelative[slot] = shipped.ijkRelative[source];
        }
        if (noToolChange) {
            toolChangeBlocks[slot] = shipped.toolChangeBlocks[slot];
        }
        const QString dialect = QLatin1String(kDialectNames[slot]);
        if (noHeader && noToolChange) {
            report(reporter, QObject::tr("No header and tool-change lines for %1 in %2 - use "
                                         "the built-in ones")
                                 .arg(dialect, path));
        } else if (noHeader) {
            report(reporter, QObject::tr("No header lines for %1 in %2 - use the built-in ones")
                                 .arg(dialect, path));
        } else if (noToolChange) {
            report(reporter,
                   QObject::tr("No tool-change lines for %1 in %2 - use the built-in ones")
                       .arg(dialect, path));
        }
    }
}

void GCodeConfig::read(QIODevice& device, GCodeConfigReporter* reporter)
{
    int openSlot = kDefaultSlot;
    int openKind = NoBlock;
    QString openMarker;
    bool firstLine = true;
    while (!device.atEnd()) {
        QByteArray bytes = device.readLine();
        if (firstLine && bytes.startsWith(kUtf8ByteOrderMark)) {
            bytes.remove(0, kUtf8ByteOrderMark.size());
        }
        firstLine = false;
        // Each byte becomes one character. The line end is still present here and is removed later
        // by trimmed or withoutLineEnd.
        const QString line = QString::fromLatin1(bytes);

        // Checked before trimming: only a # in the first column marks a comment, and an indented
        // one is kept as a content line.
        if (line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('%'))) {
            bool begin = false;
            int slot = kDefaultSlot;
            int kind = NoBlock;
            if (!parseBlockMarker(line, begin, slot, kind)) {
                report(reporter,
                       QObject::tr("Syntax error in cfg file - %1").arg(withoutLineEnd(line)));
                continue;
            }
            if (begin) {
                // Blocks do not nest: a second begin is reported and ignored, and lines keep going
                // to the block already open.
                if (openKind != NoBlock) {
                    report(reporter, QObject::tr("syntax error in config file - block begin "
                                                 "before previous block end"));
                } else {
                    openSlot = slot;
                    openKind = kind;
                    openMarker = withoutLineEnd(line);
                }
            } else if (openKind != NoBlock && openSlot == slot && openKind == kind) {
                openKind = NoBlock;
            } else {
                report(reporter, QObject::tr("syntax error in config file - block end witout "
                                             "block begin"));
            }
            continue;
        }

        // Lines outside any block fall to the default case and are dropped. Blank lines inside a
        // header or tool-change block are kept as empty entries.
        const QString content = line.trimmed();
        switch (openKind) {
        case Header:
            headerBlocks[openSlot].append(content);
            break;
        case ToolChange:
            toolChangeBlocks[openSlot].append(content);
            break;
        case Settings: {
            QString key;
            QString value;
            // Lines that are not exactly two words, and keys other than ijk_mode, are ignored
            // without a report; the value is compared case-sensitively.
            if (parseSetting(content, key, value) && key == QLatin1String("ijk_mode")) {
                if (value == QLatin1String("relative")) {
                    ijkRelative[openSlot] = 1;
                } else if (value == QLatin1String("absolute")) {
                    ijkRelative[openSlot] = 0;
                } else {
                    report(reporter,
                           QObject::tr("Unknown ijk_mode %1 in cfg file - use default value")
                               .arg(value));
                }
            }
            break;
        }
        default:
            break;
        }
    }
    // A block still open at the end keeps the lines it collected; the report names its begin
    // marker.
    if (openKind != NoBlock) {
        report(reporter, QObject::tr("syntax error in config file - block without block end - %1")
                             .arg(openMarker));
    }
}

bool GCodeConfig::parseBlockMarker(const QString& line, bool& begin, int& slot, int& kind)
{
    const QStringList parts = words(line.toLower());
    if (parts.size() != 3) {
        return false;
    }
    // After lowering, any first word other than %begin, a misspelt one included, is taken as an
    // end marker.
    begin = parts.at(0) == QLatin1String("%begin");

    const QString& slotWord = parts.at(1);
    if (slotWord == QLatin1String("0")) {
        slot = 0;
    } else if (slotWord == QLatin1String("1")) {
        slot = 1;
    } else if (slotWord == QLatin1String("2")) {
        slot = 2;
    } else {
        // Any other slot word, such as 3 or a name, selects the fallback slot.
        slot = kDefaultSlot;
    }

    const QString& kindWord = parts.at(2);
    if (kindWord == QLatin1String("header")) {
        kind = Header;
    } else if (kindWord == QLatin1String("toolchange")) {
        kind = ToolChange;
    } else if (kindWord == QLatin1String("settings")) {
        kind = Settings;
    } else {
        // An unknown kind still returns true. A begin with NoBlock leaves no block open, so the
        // lines after it are dropped.
        kind = NoBlock;
    }
    return true;
}

bool GCodeConfig::parseSetting(const QString& line, QString& key, QString& value)
{
    const QStringList parts = words(line);
    if (parts.size() != 2) {
        return false;
    }
    key = parts.at(0);
    value = parts.at(1);
    return true;
}

const QStringList& GCodeConfig::ownOrDefault(const std::array<QStringList, kSlotCount>& blocks,
                                             int slot) const
{
    // An empty own list and an out-of-range slot both fall back, so a dialect can inherit the
    // fallback slot's lines.
    if (isValidSlot(slot) && !blocks[slot].isEmpty()) {
        return blocks[slot];
    }
    return blocks[kDefaultSlot];
}

QStringList GCodeConfig::headerLines(int slot) const
{
    return ownOrDefault(headerBlocks, slot);
}

QStringList GCodeConfig::toolChangeLines(int slot, int tool, double x, double y, double z) const
{
    QStringList lines;
    for (QString line : ownOrDefault(toolChangeBlocks, slot)) {
        // The tool number goes in first, then the coordinates; the contains test avoids formatting
        // three numbers for lines without the placeholder. Example: tool 5 turns "T XXX" into "T
        // 5".
        line.replace(QLatin1String("XXX"), QString::number(tool));
        if (line.contains(QLatin1String("XYZTC"))) {
            line.replace(
                QLatin1String("XYZTC"),
                QStringLiteral("X%1 Y%2 Z%3")
                    .arg(formatGCodeNumber(x), formatGCodeNumber(y), formatGCodeNumber(z)));
        }
        lines.append(line);
    }
    return lines;
}

int GCodeConfig::isIJKRelative(int slot) const
{
    // An out-of-range slot reads as 0, the value read stores for absolute.
    return isValidSlot(slot) ? ijkRelative[slot] : 0;
}
