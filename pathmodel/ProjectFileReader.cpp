#include "pathmodel/ProjectFileReader.h"

#include "pathmodel/ErrorException.h"

#include <QLocale>
#include <QStringDecoder>

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

const char* const kSource = ".\\ProjectFile";

// The characters Windows-1252 puts at 0x80 to 0x9F; the five unused codes keep
// their control characters, as Windows does.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr qsizetype kChunk = 1 << 20;

bool isAscii(const char* p, qsizetype n)
{
    unsigned char any = 0;
    for (qsizetype i = 0; i < n; ++i) {
        any |= static_cast<unsigned char>(p[i]);
    }
    return any < 0x80;
}

// Whether the decoder takes the bytes as UTF-8, fed in pieces as they come.
// Pieces of ASCII after a piece that ended in ASCII cannot change its verdict
// and are passed over.
class Utf8Check
{
public:
    void feed(const char* p, qsizetype n)
    {
        if (n <= 0 || (!pending_ && isAscii(p, n))) {
            return;
        }
        sink_.resize(decoder_.requiredSpace(n));
        decoder_.appendToBuffer(sink_.data(), QByteArrayView(p, n));
        valid_ = valid_ && !decoder_.hasError();
        pending_ = static_cast<unsigned char>(p[n - 1]) >= 0x80;
    }
    bool valid() const { return valid_; }

private:
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString sink_;
    bool pending_ = false;
    bool valid_ = true;
};

// Copies a number as the file writes it ("-12.5", "1e-07") into out; false
// for any other text, which the locale's reading then decides on.
bool plainNumberText(QStringView text, char* out, qsizetype room)
{
    if (text.isEmpty() || text.size() >= room) {
        return false;
    }
    char previous = ' ';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool digit = c >= '0' && c <= '9';
        if (!digit && c != '.' && c != 'e' && c != '-' && c != '+') {
            return false;
        }
        // A point between digits only.
        if ((c == '.' && !(previous >= '0' && previous <= '9')) || (previous == '.' && !digit)) {
            return false;
        }
        out[i] = static_cast<char>(c);
        previous = static_cast<char>(c);
    }
    return previous >= '0' && previous <= '9';
}

// Numbers are read in the C locale whatever the user's, and "1,5" is no number.
double parseNumber(QStringView text, bool* ok)
{
    text = text.trimmed();
    char plain[64];
    if (plainNumberText(text, plain, sizeof plain)) {
        double value = 0.0;
        const char* end = plain + text.size();
        const std::from_chars_result result = std::from_chars(plain, end, value);
        if (result.ec == std::errc() && result.ptr == end) {
            *ok = true;
            return value;
        }
    }
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c.toDouble(text, ok);
}

template <typename Integer> bool parseInteger(QStringView text, Integer& value)
{
    char plain[24];
    if (!plainNumberText(text, plain, sizeof plain)) {
        return false;
    }
    const char* end = plain + text.size();
    const std::from_chars_result result = std::from_chars(plain, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

ProjectFileReader::ProjectFileReader(const QByteArray& bytes) : bytes_(bytes)
{
    deviceDone_ = true;
    Utf8Check check;
    check.feed(bytes_.constData(), bytes_.size());
    windows1252_ = !check.valid();
}

ProjectFileReader::ProjectFileReader(QIODevice& device)
{
    if (device.isSequential()) {
        bytes_ = device.readAll();
        deviceDone_ = true;
        Utf8Check check;
        check.feed(bytes_.constData(), bytes_.size());
        windows1252_ = !check.valid();
        return;
    }
    const qint64 start = device.pos();
    Utf8Check check;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (qint64 n; (n = device.read(chunk.data(), kChunk)) > 0;) {
        check.feed(chunk.constData(), n);
    }
    windows1252_ = !check.valid();
    device_ = &device;
    if (!device.seek(start)) {
        deviceDone_ = true;
    }
}

ProjectFileReader::~ProjectFileReader() = default;

bool ProjectFileReader::fill()
{
    if (deviceDone_ || device_ == nullptr) {
        return false;
    }
    bytes_.remove(0, begin_);
    begin_ = 0;
    const qsizetype kept = bytes_.size();
    bytes_.resize(kept + kChunk);
    const qint64 n = device_->read(bytes_.data() + kept, kChunk);
    bytes_.resize(kept + std::max<qint64>(n, 0));
    if (n <= 0) {
        deviceDone_ = true;
        return false;
    }
    return true;
}

bool ProjectFileReader::atEnd()
{
    return begin_ >= bytes_.size() && !fill();
}

bool ProjectFileReader::readLine()
{
    qsizetype end = -1;
    for (qsizetype from = begin_;;) {
        end = bytes_.indexOf('\n', from);
        if (end >= 0) {
            break;
        }
        from = bytes_.size() - begin_;
        if (!fill()) {
            if (begin_ >= bytes_.size()) {
                return false;
            }
            end = bytes_.size();
            break;
        }
    }
    const char* p = bytes_.constData() + begin_;
    qsizetype n = end - begin_;
    begin_ = std::min(end + 1, bytes_.size());
    if (n > 0 && p[n - 1] == '\r') {
        --n;
    }
    if (windows1252_) {
        line_.resize(n);
        QChar* out = line_.data();
        for (qsizetype i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            out[i] = b >= 0x80 && b < 0xA0 ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
        }
    } else {
        line_.resize(utf8_.requiredSpace(n));
        const QChar* out = utf8_.appendToBuffer(line_.data(), QByteArrayView(p, n));
        line_.resize(out - line_.constData());
    }
    return true;
}

QString ProjectFileReader::nextLine()
{
    if (!readLine()) {
        return QString();
    }
    ++next_;
    return line_;
}

QString ProjectFileReader::name(QStringView text)
{
    for (const QString& known : names_) {
        if (known.size() == text.size() && known == text) {
            return known;
        }
    }
    QString& slot = names_[nextName_];
    nextName_ = (nextName_ + 1) % names_.size();
    slot = text.toString();
    return slot;
}

ProjectLine ProjectFileReader::nextBlockLine(const QString& block)
{
    if (atEnd()) {
        raiseError(QStringLiteral("damaged project file: the file ends inside a %1 block")
                       .arg(block)
                       .toStdString(),
                   kSource, __LINE__);
    }
    readLine();
    ++next_;
    const QStringView raw(line_);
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
    const QStringView text = raw.mid(blank + 1);
    return {raw.mid(start, blank - start), text.trimmed(), text};
}

bool ProjectFileReader::isBlockKeyword(QStringView key)
{
    return key == QLatin1String("PATHPRIMITIVE") || key == QLatin1String("CTDR") ||
           key == QLatin1String("CTD") || key == QLatin1String("PPLIST") ||
           key == QLatin1String("PPL_ID");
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
    int value = 0;
    bool ok = parseInteger(line.value, value);
    if (!ok) {
        value = line.value.trimmed().toInt(&ok, 10);
    }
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
    unsigned value = 0;
    bool ok = parseInteger(line.value, value);
    if (!ok) {
        value = line.value.trimmed().toUInt(&ok, 10);
    }
    if (!ok) {
        fail(QStringLiteral("%1 \"%2\" is not an id").arg(line.key, line.value));
    }
    return value;
}

Vertex3D ProjectFileReader::point(const ProjectLine& line) const
{
    const QStringView text = line.value.trimmed();
    // "[x,y,z]": three parts between the brackets, split at the commas.
    QStringView parts[3];
    int count = 0;
    if (text.size() >= 2 && text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
        QStringView rest = text.mid(1, text.size() - 2);
        for (count = 1;; ++count) {
            const qsizetype comma = rest.indexOf(QLatin1Char(','));
            if (count <= 3) {
                parts[count - 1] = comma < 0 ? rest : rest.left(comma);
            }
            if (comma < 0) {
                break;
            }
            rest = rest.mid(comma + 1);
        }
    }
    if (count != 3) {
        fail(QStringLiteral("%1 \"%2\" is not a point [x,y,z]").arg(line.key, line.value));
    }
    double xyz[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        xyz[i] = parseNumber(parts[i], &ok);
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
