/*
 * Hands out the lines of a project file, from bytes held whole or from a seekable device through a
 * buffer that starts at one mebibyte, and settles the encoding as the bytes arrive: UTF-8 unless a
 * byte breaks it, then Windows-1252. Block lines are split into views of key, value and text
 * straight from the bytes when they are ASCII, and re-encoded as UTF-8 otherwise. A device reader
 * may raise NotUtf8 from any read; its caller then calls restartAsWindows1252 and reads again, and
 * restIsUtf8 confirms the verdict at the end. The lines of id claims and block openings are not
 * stored: readAgain runs a second reader from the file's start, in the same encoding, to find them
 * for a message.
 */
#include "pathmodel/ProjectFileReader.h"

#include "pathmodel/ErrorException.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/PreOrderWalk.h"

#include <QIODevice>
#include <QLocale>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

const char* const kSource = ".\\ProjectFile";
constexpr std::string_view kPrimitiveBlock = "PATHPRIMITIVE";

// The characters Windows-1252 puts at 0x80 to 0x9F; the five unused codes keep
// their control characters, as Windows does.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The first size of the device buffer; it doubles only when a single line fills it whole.
constexpr qsizetype kChunk = 1 << 20;
// The longest numbers read without the locale's help.
constexpr std::size_t kNumberRoom = 64;
// Integer texts this long or longer skip from_chars and go to QString::toInt or toUInt.
constexpr std::size_t kIntegerRoom = 24;

// Eight bytes at a time: this looks at every byte of the file.
bool isAscii(const char* p, qsizetype n)
{
    // Every byte is ORed into one word, so a high bit set in any byte of the file survives in its
    // lane.
    std::uint64_t any = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        any |= word;
    }
    for (; i < n; ++i) {
        any |= static_cast<unsigned char>(p[i]);
    }
    // A tail byte lands in the lowest lane and is caught by the same mask.
    return (any & 0x8080808080808080u) == 0;
}

bool isAscii(std::string_view text)
{
    return isAscii(text.data(), static_cast<qsizetype>(text.size()));
}

// White space as QChar::isSpace has it, within ASCII.
bool isAsciiSpace(char c)
{
    // '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The first blank in [p, end), or end. Eight bytes at a time: every line's
// key is looked through for it.
const char* findBlank(const char* p, const char* end)
{
    constexpr quint64 kOnes = 0x0101010101010101u;
    for (; end - p >= 8; p += 8) {
        // A blank gives a zero byte; the lowest bit found marks the first.
        const quint64 x = qFromLittleEndian<quint64>(p) ^ (kOnes * ' ');
        // Borrows only run upward, so a false mark can only sit above a true zero byte; the lowest
        // mark is exact. For "ab c" the blank is byte 2, the lowest bit found is bit 23, and 23 /
        // 8 gives 2. The little-endian load makes byte 0 the lowest lane on any host.
        const quint64 found = (x - kOnes) & ~x & (kOnes * 0x80);
        if (found != 0) {
            return p + qCountTrailingZeroBits(found) / 8;
        }
    }
    // Fewer than eight bytes are left: looked at one by one.
    while (p != end && *p != ' ') {
        ++p;
    }
    return p;
}

std::string_view trimmedAscii(std::string_view text)
{
    while (!text.empty() && isAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isAsciiSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number as the file writes it ("-12.5", "1e-07", "42"), read straight from
// the bytes. std::from_chars also takes forms the file never writes ("1.",
// ".5", "1E5", "inf"): those, and texts of room characters or more, are left
// to the locale's reading, as is anything else.
template <typename Number>
bool readPlainNumber(std::string_view text, Number& value, std::size_t room)
{
    if (text.empty() || text.size() >= room) {
        return false;
    }
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !isDigit(text.back()) ||
        !isDigit(text[text.front() == '-' ? 1 : 0])) {
        return false;
    }
    // What from_chars read ends in a digit: a point is never last.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A point must be followed by a digit, which refuses "1.e5"; an upper-case exponent is
        // refused so that only the written form "1e-07" passes. For integer types from_chars stops
        // at a point, and the ptr check has already refused it.
        if (text[i] == 'E' || (text[i] == '.' && !isDigit(text[i + 1]))) {
            return false;
        }
    }
    return true;
}

// Copies ASCII text into out; false for text beyond ASCII or longer than room.
bool asciiText(QStringView text, char* out, std::size_t room)
{
    // Text that does not fit, or is beyond ASCII, goes to the locale without the fast path.
    if (static_cast<std::size_t>(text.size()) > room) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80) {
            return false;
        }
        out[i] = static_cast<char>(c);
    }
    return true;
}

// Numbers are read in the C locale whatever the user's, and "1,5" is no number.
double parseNumber(QStringView text, bool* ok)
{
    // Surrounding white space is allowed here, which is what lets a point's part such as " 2"
    // pass.
    text = text.trimmed();
    char plain[kNumberRoom];
    double value = 0.0;
    if (asciiText(text, plain, sizeof plain) &&
        readPlainNumber(std::string_view(plain, static_cast<std::size_t>(text.size())), value,
                        kNumberRoom)) {
        *ok = true;
        return value;
    }
    QLocale c = QLocale::c();
    // The C locale's group separator is the comma; this option turns "1,5" into a failure instead
    // of 15.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c.toDouble(text, ok);
}

// The numbers the file writes are read straight from its bytes.
double parseNumber(std::string_view text, bool* ok)
{
    double value = 0.0;
    if (readPlainNumber(text, value, kNumberRoom)) {
        *ok = true;
        return value;
    }
    // The bytes are decoded and tried again through the QStringView overload, which trims them
    // before its own fast path and then falls back to the locale.
    return parseNumber(QStringView(ProjectFileReader::text(text)), ok);
}

// A byte order mark kept as the character it is: only the file's first line
// drops one.
QString fromUtf8(std::string_view bytes)
{
    // A fresh decoder for each call, so no state carries from one text to the next.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void assignUtf8(std::string& out, QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

ProjectFileReader::ProjectFileReader(const QByteArray& bytes)
{
    hold(bytes);
}

ProjectFileReader::ProjectFileReader(QIODevice& device)
{
    // A sequential device cannot be sought back for restartAsWindows1252 or readAgain, so it is
    // read whole and held.
    if (device.isSequential()) {
        hold(device.readAll());
        return;
    }
    device_ = &device;
    // The file may start anywhere in the device; restart and the second readers seek back to this
    // position.
    start_ = device.pos();
    // data_ still points at an empty text: the first fill supplies the bytes.
    buffer_.resize(static_cast<std::size_t>(kChunk));
}

ProjectFileReader::~ProjectFileReader() = default;

void ProjectFileReader::hold(const QByteArray& bytes)
{
    // held_ keeps the bytes alive for data_ and lets readAgain build a second reader over them.
    held_ = bytes;
    data_ = held_.constData();
    size_ = held_.size();
    deviceDone_ = true;
    bytesAscii_ = isAscii(data_, size_);
    // With the whole text at hand the encoding is decided at once, so a held file never raises
    // NotUtf8.
    windows1252_ = !stillUtf8(data_, size_, bytesAscii_);
    encodingKnown_ = true;
}

bool ProjectFileReader::stillUtf8(const char* p, qsizetype n, bool ascii)
{
    // Pieces of ASCII after a piece that ended in ASCII cannot change the
    // verdict and are passed over.
    if (n <= 0 || (!utf8Pending_ && ascii)) {
        // After a piece ending in a high byte even an ASCII piece goes to the decoder, so that an
        // unfinished sequence shows as an error.
        return !utf8Check_.hasError();
    }
    // The decoder keeps its state between calls, so a sequence split between two pieces is checked
    // as one; the decoded text in utf8Sink_ is thrown away.
    utf8Sink_.resize(utf8Check_.requiredSpace(n));
    utf8Check_.appendToBuffer(utf8Sink_.data(), QByteArrayView(p, n));
    utf8Pending_ = static_cast<unsigned char>(p[n - 1]) >= 0x80;
    return !utf8Check_.hasError();
}

bool ProjectFileReader::fill()
{
    // Held text, or a device already read to its end.
    if (deviceDone_ || device_ == nullptr) {
        return false;
    }
    // The line not yet complete moves to the front, the next piece of the
    // file follows it.
    const auto kept = static_cast<std::size_t>(size_ - begin_);
    // The ranges may overlap, hence memmove.
    std::memmove(buffer_.data(), data_ + begin_, kept);
    // The piece fills the room the line leaves: the buffer grows only for a
    // line that fills it whole.
    if (kept == buffer_.size()) {
        // For example a line of 1 MiB without a line end keeps the whole buffer; it grows to 2 MiB
        // and 1 MiB more is read.
        buffer_.resize(2 * buffer_.size());
    }
    const qint64 n =
        device_->read(buffer_.data() + kept, static_cast<qint64>(buffer_.size() - kept));
    data_ = buffer_.data();
    // A failed read (-1) counts as no bytes.
    size_ = static_cast<qsizetype>(kept) + std::max<qint64>(n, 0);
    begin_ = 0;
    if (n <= 0) {
        // With the device read to its end every byte has been checked, so the verdict stands.
        deviceDone_ = true;
        encodingKnown_ = true;
        return false;
    }
    const bool pieceAscii = isAscii(data_ + kept, n);
    // After restartAsWindows1252 nothing is checked. Lines handed out before the throw were
    // decoded as UTF-8, so the caller must read again from the start.
    if (!encodingKnown_ && !stillUtf8(data_ + kept, n, pieceAscii)) {
        throw NotUtf8();
    }
    // When the kept bytes or the new piece hold anything beyond ASCII, readLine looks at each line
    // of its own.
    bytesAscii_ = pieceAscii && isAscii(data_, static_cast<qsizetype>(kept));
    return true;
}

bool ProjectFileReader::restIsUtf8()
{
    try {
        // The rest is consumed without handing lines out, only to run the check to the end.
        while (fill()) {
            begin_ = size_;
        }
    } catch (const NotUtf8&) {
        return false;
    }
    return true;
}

void ProjectFileReader::restartAsWindows1252()
{
    if (device_ != nullptr) {
        // A failed seek ends the file, so nothing more is read.
        deviceDone_ = !device_->seek(start_);
        // An empty buffer content: the next fill moves nothing to the front.
        data_ = buffer_.data();
        size_ = 0;
    }
    begin_ = 0;
    windows1252_ = true;
    encodingKnown_ = true;
    bytesAscii_ = true;
    // Line numbers, the byte order mark, the cached names and the claimed ids all start over with
    // the second reading.
    started_ = false;
    next_ = 0;
    names_ = {};
    nextName_ = 0;
    forgetIds();
}

bool ProjectFileReader::atEnd()
{
    // fill may raise NotUtf8 here too.
    return begin_ >= size_ && !fill();
}

bool ProjectFileReader::readLine()
{
    qsizetype end = -1;
    for (qsizetype from = begin_;;) {
        // The search starts at from, so bytes searched before a fill are not searched again.
        const void* newline =
            std::memchr(data_ + from, '\n', static_cast<std::size_t>(size_ - from));
        if (newline != nullptr) {
            end = static_cast<const char*>(newline) - data_;
            break;
        }
        // Computed before fill, which moves the unfinished line to offset 0: its bytes, all
        // searched, then lie in [0, size_ - begin_).
        from = size_ - begin_;
        if (!fill()) {
            // Nothing left: no line. Otherwise the last line has no line end and runs to the end
            // of the bytes.
            if (begin_ >= size_) {
                return false;
            }
            end = size_;
            break;
        }
    }
    const char* p = data_ + begin_;
    auto n = static_cast<std::size_t>(end - begin_);
    // min keeps begin_ within the bytes when the last line had no line end.
    begin_ = std::min(end + 1, size_);
    if (n > 0 && p[n - 1] == '\r') {
        --n;
    }
    line_ = std::string_view(p, n);
    // The first line that holds anything drops a UTF-8 byte order mark.
    if (!started_ && n > 0) {
        started_ = true;
        if (!windows1252_ && line_.substr(0, 3) == "\xEF\xBB\xBF") {
            line_.remove_prefix(3);
        }
    }
    // Each line is checked on its own only when the bytes held are not all ASCII.
    lineAscii_ = bytesAscii_ || isAscii(line_);
    return true;
}

QString ProjectFileReader::decodedLine() const
{
    if (lineAscii_) {
        // ASCII reads the same as Latin-1, the cheapest decoding.
        return QString::fromLatin1(line_.data(), static_cast<qsizetype>(line_.size()));
    }
    if (!windows1252_) {
        return fromUtf8(line_);
    }
    QString line(static_cast<qsizetype>(line_.size()), Qt::Uninitialized);
    QChar* out = line.data();
    for (const char c : line_) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b >= 0x80 && b < 0xA0 ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
    }
    return line;
}

QString ProjectFileReader::nextLine()
{
    if (!readLine()) {
        return QString();
    }
    ++next_;
    return decodedLine();
}

QString ProjectFileReader::text(std::string_view utf8)
{
    // The parts handed out are always UTF-8, since non-ASCII lines are re-encoded by
    // splitDecodedLine.
    if (isAscii(utf8)) {
        return QString::fromLatin1(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    return fromUtf8(utf8);
}

QString ProjectFileReader::keyAndValue(const ProjectLine& line)
{
    return text(line.key) + QLatin1Char(' ') + text(line.value);
}

QString ProjectFileReader::name(std::string_view utf8)
{
    // A linear search over sixteen slots.
    for (const auto& [bytes, known] : names_) {
        if (bytes == utf8) {
            return known;
        }
    }
    // Slots are replaced in turn: the seventeenth new name overwrites the first slot.
    auto& [bytes, slot] = names_[nextName_];
    nextName_ = (nextName_ + 1) % names_.size();
    bytes.assign(utf8);
    slot = text(utf8);
    return slot;
}

ProjectLine ProjectFileReader::splitDecodedLine()
{
    const QString line = decodedLine();
    const QStringView raw(line);
    qsizetype start = 0;
    // Indentation here is any white space QChar::isSpace knows; the split itself is at the first
    // plain blank only.
    while (start < raw.size() && raw.at(start).isSpace()) {
        ++start;
    }
    const qsizetype blank = raw.indexOf(QLatin1Char(' '), start);
    // The parts are kept in splitParts_, so the views handed out stay valid until the next split.
    auto& [key, value, text] = splitParts_;
    if (blank < 0) {
        // No blank: the whole line, trimmed, is the key, and value and text are empty.
        assignUtf8(key, raw.mid(start).trimmed());
        value.clear();
        text.clear();
    } else {
        assignUtf8(key, raw.mid(start, blank - start));
        assignUtf8(value, raw.mid(blank + 1).trimmed());
        assignUtf8(text, raw.mid(blank + 1));
    }
    return {key, value, text};
}

ProjectLine ProjectFileReader::nextBlockLine(std::string_view block)
{
    if (!readLine()) {
        raiseError(QStringLiteral("damaged project file: the file ends inside a %1 block")
                       .arg(text(block))
                       .toStdString(),
                   kSource, __LINE__);
    }
    ++next_;
    // A line of only white space is not empty and does not end the block here.
    if (line_.empty()) {
        fail(QStringLiteral("the %1 block ends early").arg(text(block)));
    }
    if (!lineAscii_) {
        return splitDecodedLine();
    }
    const char* const end = line_.data() + line_.size();
    const char* key = line_.data();
    while (key != end && isAsciiSpace(*key)) {
        ++key;
    }
    const char* blank = findBlank(key, end);
    // No blank: for "END" the key is "END", trimmed of trailing white space such as a tab.
    if (blank == end) {
        return {trimmedAscii(std::string_view(key, static_cast<std::size_t>(end - key))), {}, {}};
    }
    const std::string_view text(blank + 1, static_cast<std::size_t>(end - blank - 1));
    // text keeps its own white space; value is the same text trimmed.
    return {std::string_view(key, static_cast<std::size_t>(blank - key)), trimmedAscii(text), text};
}

bool ProjectFileReader::isBlockKeyword(std::string_view key)
{
    return key == "PATHPRIMITIVE" || key == "CTDR" || key == "CTD" || key == "PPLIST" ||
           key == "PPL_ID";
}

void ProjectFileReader::forgetIds()
{
    ids_.clear();
    unnumbered_.clear();
}

void ProjectFileReader::startTree()
{
    forgetIds();
    // The opening line is the one just handed out, and the encoding is kept so that a second
    // reader decodes alike.
    tree_ = {next_, windows1252_};
}

std::vector<PathPrimitive*> ProjectFileReader::takeUnnumbered()
{
    std::vector<PathPrimitive*> taken;
    taken.swap(unnumbered_);
    return taken;
}

void ProjectFileReader::claimId(unsigned id)
{
    if (ids_.claim(id)) {
        return;
    }
    // The second reader searches only the lines before the current one, so the line it finds is
    // the first claim.
    const int first = readAgain(
        [this, id](ProjectFileReader& again) { return again.findClaim(tree_, id, next_); });
    fail(QStringLiteral("the id %1 is used twice (first at line %2)").arg(id).arg(first));
}

int ProjectFileReader::openingLine(const PathPrimitive& root, const PathPrimitive& primitive)
{
    std::size_t blocksBefore = 0;
    // Counts the primitives before primitive in pre-order; the walk stops at it. For the root the
    // count is 0, and findOpening then answers the tree's own opening line.
    walkPreOrder(root, [&](const PathPrimitive& p) {
        if (&p == &primitive) {
            return false;
        }
        ++blocksBefore;
        return true;
    });
    return readAgain([this, blocksBefore](ProjectFileReader& again) {
        return again.findOpening(tree_, blocksBefore);
    });
}

template <typename Find> int ProjectFileReader::readAgain(Find find)
{
    // Held text: the second reader gets its own reader over the same bytes.
    if (device_ == nullptr) {
        ProjectFileReader again(held_);
        return again.answer(windows1252_, find);
    }
    const qint64 at = device_->pos();
    // The device is put back where this reader stood, past the bytes already in its buffer,
    // whatever the search does.
    const auto back = qScopeGuard([this, at] { device_->seek(at); });
    // A device that cannot go back names no line.
    if (!device_->seek(start_)) {
        return 0;
    }
    ProjectFileReader again(*device_);
    return again.answer(windows1252_, find);
}

template <typename Find> int ProjectFileReader::answer(bool windows1252, Find find)
{
    // The encoding is known: nothing is checked again.
    windows1252_ = windows1252;
    encodingKnown_ = true;
    try {
        return find(*this);
    } catch (const ErrorException&) {
        return 0;
    }
}

int ProjectFileReader::lineClaiming(const QByteArray& text, const TreeOrigin& origin, unsigned id)
{
    ProjectFileReader again(text);
    return again.firstClaim(origin, id);
}

int ProjectFileReader::lineClaiming(QIODevice& device, const TreeOrigin& origin, unsigned id)
{
    ProjectFileReader again(device);
    return again.firstClaim(origin, id);
}

int ProjectFileReader::firstClaim(const TreeOrigin& origin, unsigned id)
{
    return answer(origin.windows1252, [&origin, id](ProjectFileReader& self) {
        // No limit: the whole tree is searched.
        return self.findClaim(origin, id, std::numeric_limits<int>::max());
    });
}

bool ProjectFileReader::skipTo(const TreeOrigin& origin)
{
    // Afterwards next_ equals origin.line: the opening line itself has been read.
    while (next_ < origin.line) {
        if (!readLine()) {
            return false;
        }
        ++next_;
    }
    return true;
}

// Claims as PathPrimitive::load makes them while reading: at the ID lines of
// the tree. A block without one claims an id only once the whole tree is
// read, one that no line claims.
int ProjectFileReader::findClaim(const TreeOrigin& origin, unsigned id, int before)
{
    if (!skipTo(origin)) {
        return 0;
    }
    // The blocks open around the line read last.
    for (int open = 1; open > 0 && next_ + 1 < before;) {
        const ProjectLine line = nextBlockLine(kPrimitiveBlock);
        if (line.key == kPrimitiveBlock) {
            // "PATHPRIMITIVE END" closes a block; any other value opens one.
            open += line.value == "END" ? -1 : 1;
        } else if (line.key == "ID" && this->id(line) == id) {
            return next_;
        }
    }
    return 0;
}

ClaimedIds ProjectFileReader::takeClaimedIds()
{
    ClaimedIds taken = std::move(ids_);
    // A moved-from object is cleared so the reader starts with no ids.
    ids_.clear();
    return taken;
}

int ProjectFileReader::findOpening(const TreeOrigin& origin, std::size_t blocksBefore)
{
    if (!skipTo(origin)) {
        return 0;
    }
    std::size_t opened = 0;
    for (int depth = 1; depth > 0 && opened < blocksBefore;) {
        const ProjectLine line = nextBlockLine(kPrimitiveBlock);
        if (line.key != kPrimitiveBlock) {
            continue;
        }
        if (line.value == "END") {
            --depth;
        } else {
            ++depth;
            ++opened;
        }
    }
    // A tree with fewer openings than asked names no line.
    return opened == blocksBefore ? next_ : 0;
}

bool ProjectFileReader::lacksExtent(const PathPrimitive& part)
{
    return part.isDegenerate() && part.type() != PrimitiveType::POINT &&
           part.type() != PrimitiveType::WAYPOINT;
}

void ProjectFileReader::passOver(const ProjectLine& line, std::string_view block) const
{
    // The block's own keyword, a nested PATHPRIMITIVE for one, passes.
    if (line.key != block && isBlockKeyword(line.key)) {
        fail(QStringLiteral("a %1 line inside a %2 block").arg(text(line.key), text(block)));
    }
}

double ProjectFileReader::real(const ProjectLine& line) const
{
    if (line.value.empty()) {
        return 0.0;
    }
    bool ok = false;
    const double value = parseNumber(line.value, &ok);
    // isfinite refuses what the locale still takes, such as "inf" and "nan".
    if (!ok || !std::isfinite(value)) {
        fail(QStringLiteral("%1 \"%2\" is not a finite number")
                 .arg(text(line.key), text(line.value)));
    }
    return value;
}

int ProjectFileReader::integer(const ProjectLine& line) const
{
    if (line.value.empty()) {
        return 0;
    }
    int value = 0;
    // Out of range for int fails in from_chars and again in toInt, so "2147483648" is refused.
    bool ok = readPlainNumber(line.value, value, kIntegerRoom);
    if (!ok) {
        value = text(line.value).trimmed().toInt(&ok, 10);
    }
    if (!ok) {
        fail(QStringLiteral("%1 \"%2\" is not an integer").arg(text(line.key), text(line.value)));
    }
    return value;
}

unsigned ProjectFileReader::id(const ProjectLine& line) const
{
    if (line.value.empty()) {
        return 0;
    }
    unsigned value = 0;
    bool ok = readPlainNumber(line.value, value, kIntegerRoom);
    if (!ok) {
        value = text(line.value).trimmed().toUInt(&ok, 10);
    }
    if (!ok) {
        fail(QStringLiteral("%1 \"%2\" is not an id").arg(text(line.key), text(line.value)));
    }
    return value;
}

Vertex3D ProjectFileReader::point(const ProjectLine& line) const
{
    const std::string_view value = line.value;
    // "[x,y,z]": three parts between the brackets, split at the commas.
    std::string_view parts[3];
    int count = 0;
    if (value.size() >= 2 && value.front() == '[' && value.back() == ']') {
        std::string_view rest = value.substr(1, value.size() - 2);
        // count goes on past three so that "[1,2,3,4]" gives 4 and fails; "[]" gives 1.
        for (count = 1;; ++count) {
            const std::size_t comma = rest.find(',');
            if (count <= 3) {
                parts[count - 1] = rest.substr(0, comma);
            }
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    if (count != 3) {
        fail(QStringLiteral("%1 \"%2\" is not a point [x,y,z]")
                 .arg(text(line.key), text(line.value)));
    }
    double xyz[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        xyz[i] = parseNumber(parts[i], &ok);
        if (!ok || !std::isfinite(xyz[i])) {
            fail(QStringLiteral("%1 \"%2\" is not a point of finite numbers")
                     .arg(text(line.key), text(line.value)));
        }
    }
    return {xyz[0], xyz[1], xyz[2]};
}

void ProjectFileReader::fail(const QString& problem) const
{
    // next_ is the number of the line handed out last.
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
        // Other_Control includes tab, line feed and carriage return, so a name written by the file
        // stays on its own line.
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            c = QLatin1Char(' ');
        }
    }
    return out;
}
