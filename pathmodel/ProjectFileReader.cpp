#include "pathmodel/ProjectFileReader.h"

#include "pathmodel/ErrorException.h"

#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

const char* const kSource = ".\\ProjectFile";

// The characters Windows-1252 puts at 0x80 to 0x9F; the five unused codes keep
// their control characters, as Windows does.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kWindows1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        return fromWindows1252(bytes);
    }
    return text;
}

const QStringList& blockKeywords()
{
    static const QStringList keywords = {QStringLiteral("PATHPRIMITIVE"), QStringLiteral("CTDR"),
                                         QStringLiteral("CTD"), QStringLiteral("PPLIST"),
                                         QStringLiteral("PPL_ID")};
    return keywords;
}

// Numbers are read in the C locale whatever the user's, and "1,5" is no number.
double parseNumber(const QString& text, bool* ok)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c.toDouble(text.trimmed(), ok);
}

} // namespace

ProjectFileReader::ProjectFileReader(const QByteArray& bytes)
{
    lines_ = decode(bytes).split(QLatin1Char('\n'));
    // The text after the last line end is no line of its own.
    if (!lines_.isEmpty() && lines_.last().isEmpty()) {
        lines_.removeLast();
    }
    for (QString& line : lines_) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
}

QString ProjectFileReader::nextLine()
{
    if (atEnd()) {
        return QString();
    }
    return lines_.at(next_++);
}

ProjectLine ProjectFileReader::nextBlockLine(const QString& block)
{
    if (atEnd()) {
        raiseError(QStringLiteral("damaged project file: the file ends inside a %1 block")
                       .arg(block)
                       .toStdString(),
                   kSource, __LINE__);
    }
    const QString raw = nextLine();
    if (raw.isEmpty()) {
        fail(QStringLiteral("the %1 block ends early").arg(block));
    }
    qsizetype start = 0;
    while (start < raw.size() && raw.at(start).isSpace()) {
        ++start;
    }
    const qsizetype blank = raw.indexOf(QLatin1Char(' '), start);
    if (blank < 0) {
        return {raw.mid(start).trimmed(), QString(), QString()};
    }
    const QString text = raw.mid(blank + 1);
    return {raw.mid(start, blank - start), text.trimmed(), text};
}

bool ProjectFileReader::isBlockKeyword(const QString& key)
{
    return blockKeywords().contains(key);
}

void ProjectFileReader::claimId(unsigned id)
{
    const auto it = ids_.constFind(id);
    if (it != ids_.cend()) {
        fail(QStringLiteral("the id %1 is used twice (first at line %2)").arg(id).arg(it.value()));
    }
    ids_.insert(id, next_);
}

unsigned ProjectFileReader::highestId() const
{
    unsigned highest = 0;
    for (auto it = ids_.cbegin(); it != ids_.cend(); ++it) {
        highest = std::max(highest, it.key());
    }
    return highest;
}

void ProjectFileReader::passOver(const ProjectLine& line, const QString& block) const
{
    if (line.key != block && isBlockKeyword(line.key)) {
        fail(QStringLiteral("a %1 line inside a %2 block").arg(line.key, block));
    }
}

double ProjectFileReader::real(const ProjectLine& line) const
{
    if (line.value.isEmpty()) {
        return 0.0;
    }
    bool ok = false;
    const double value = parseNumber(line.value, &ok);
    if (!ok || !std::isfinite(value)) {
        fail(QStringLiteral("%1 \"%2\" is not a finite number").arg(line.key, line.value));
    }
    return value;
}

int ProjectFileReader::integer(const ProjectLine& line) const
{
    if (line.value.isEmpty()) {
        return 0;
    }
    bool ok = false;
    const int value = line.value.trimmed().toInt(&ok, 10);
    if (!ok) {
        fail(QStringLiteral("%1 \"%2\" is not an integer").arg(line.key, line.value));
    }
    return value;
}

unsigned ProjectFileReader::id(const ProjectLine& line) const
{
    if (line.value.isEmpty()) {
        return 0;
    }
    bool ok = false;
    const unsigned value = line.value.trimmed().toUInt(&ok, 10);
    if (!ok) {
        fail(QStringLiteral("%1 \"%2\" is not an id").arg(line.key, line.value));
    }
    return value;
}

Vertex3D ProjectFileReader::point(const ProjectLine& line) const
{
    const QString text = line.value.trimmed();
    const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(','));
    if (!text.startsWith(QLatin1Char('[')) || !text.endsWith(QLatin1Char(']')) ||
        parts.size() != 3) {
        fail(QStringLiteral("%1 \"%2\" is not a point [x,y,z]").arg(line.key, line.value));
    }
    double xyz[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        xyz[i] = parseNumber(parts.at(i), &ok);
        if (!ok || !std::isfinite(xyz[i])) {
            fail(QStringLiteral("%1 \"%2\" is not a point of finite numbers")
                     .arg(line.key, line.value));
        }
    }
    return {xyz[0], xyz[1], xyz[2]};
}

void ProjectFileReader::fail(const QString& problem) const
{
    failAt(problem, next_);
}

void ProjectFileReader::failAt(const QString& problem, int line)
{
    raiseError(
        QStringLiteral("damaged project file: %1 at line %2").arg(problem).arg(line).toStdString(),
        kSource, __LINE__);
}

QString fileText(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            c = QLatin1Char(' ');
        }
    }
    return out;
}
