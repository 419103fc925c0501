/*
 * Buffers project-file text and hands it to a QIODevice in chunks, or keeps all of it in memory
 * when there is no device. Each writer asks room() for the most bytes it can produce, formats
 * straight into the buffer, and then advanceTo marks where the text ends, so room is the only
 * place that decides to flush or grow. Numbers go through writeFileNumber. A line is the key's
 * indentation and key, then a formatted value, then a newline. After a device refuses a write,
 * flush keeps counting bytes into total_ but writes nothing more.
 */
#include "pathmodel/ProjectFileWriter.h"

#include "pathmodel/ProjectFileReader.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// With a device the buffer stays this size, because makeRoom flushes before it grows; only one
// request larger than the whole buffer enlarges it.
constexpr std::size_t kBufferSize = 1 << 20;
// The most writeFileNumber can produce, the same 32 bytes the header names. kIntegerRoom covers
// the 20 characters of the most negative long long.
constexpr std::size_t kNumberRoom = 32;
constexpr std::size_t kIntegerRoom = 24;
// "[x,y,z]"
constexpr std::size_t kPointRoom = 3 * kNumberRoom + 4;

} // namespace

char* writeFileNumber(double value, char* out)
{
    // Small whole numbers, most of the fields of most primitives, are their
    // own shortest form; a negative zero is written without its sign.
    if (value > -1e5 && value < 1e5) {
        // The bound keeps the cast within long long. A value such as 3.5 fails the equality test
        // below and falls through to the shortest double form.
        const auto whole = static_cast<long long>(value);
        if (static_cast<double>(whole) == value) {
            return std::to_chars(out, out + kNumberRoom, whole).ptr;
        }
    }
    char* end = std::to_chars(out, out + kNumberRoom, value).ptr;
    // Beyond 2^53 a whole number in fixed form would show the double's exact
    // digits; the shortest digits padded with zeros read back alike and are
    // what the file has always held.
    if (std::fabs(value) >= 1e15 && std::memchr(out, 'e', end - out) == nullptr &&
        std::memchr(out, '.', end - out) == nullptr) {
        char scientific[kNumberRoom];
        const char* scientificEnd = std::to_chars(scientific, scientific + kNumberRoom,
                                                  std::fabs(value), std::chars_format::scientific)
                                        .ptr;
        const char* e =
            static_cast<const char*>(std::memchr(scientific, 'e', scientificEnd - scientific));
        int exponent = 0;
        // Skips a '+' after the 'e', which from_chars does not accept. The exponent is positive
        // here because the magnitude is at least 1e15.
        std::from_chars(e + (e[1] == '+' ? 2 : 1), scientificEnd, exponent);
        char* p = out;
        if (value < 0) {
            *p++ = '-';
        }
        int digits = 0;
        // Copies the significant digits without the point, then pads zeros until there are
        // exponent + 1 digits: "1.25e+16" gives 125 followed by 14 zeros, 17 digits.
        for (const char* q = scientific; q != e; ++q) {
            if (*q != '.') {
                *p++ = *q;
                ++digits;
            }
        }
        for (; digits <= exponent; ++digits) {
            *p++ = '0';
        }
        end = p;
    }
    return end;
}

ProjectFileWriter::ProjectFileWriter(QIODevice* device) : device_(device)
{
    // Without a device the buffer only grows and ends up holding the whole text, so it starts
    // small.
    buffer_.resize(device_ != nullptr ? kBufferSize : 4096);
}

void ProjectFileWriter::makeRoom(std::size_t length)
{
    if (device_ != nullptr) {
        // Flushing empties the buffer first, so after it the buffer grows only when a single
        // request exceeds its whole size.
        flush();
    }
    if (used_ + length > buffer_.size()) {
        // Doubling keeps the growth of a deviceless buffer amortised; a request larger than double
        // the size is met exactly.
        buffer_.resize(std::max(2 * buffer_.size(), used_ + length));
    }
}

void ProjectFileWriter::flush()
{
    if (device_ == nullptr || used_ == 0) {
        return;
    }
    const auto used = static_cast<qint64>(used_);
    // Counted before writing, so total() still includes bytes that are dropped after a failure.
    total_ += used;
    qint64 done = 0;
    while (!failed_ && done < used) {
        // After a short write the next one tells why.
        const qint64 n = device_->write(buffer_.data() + done, used - done);
        if (n <= 0) {
            failed_ = true;
        } else {
            done += n;
            written_ += n;
        }
    }
    // Cleared even after a failure: the unwritten bytes are discarded and the buffer is reused
    // only for counting.
    used_ = 0;
}

void ProjectFileWriter::put(std::string_view bytes)
{
    char* p = room(bytes.size());
    std::memcpy(p, bytes.data(), bytes.size());
    advanceTo(p + bytes.size());
}

void ProjectFileWriter::put(char c)
{
    char* p = room(1);
    *p = c;
    advanceTo(p + 1);
}

void ProjectFileWriter::indent(int depth)
{
    char* p = room(static_cast<std::size_t>(depth));
    std::memset(p, ' ', static_cast<std::size_t>(depth));
    advanceTo(p + depth);
}

void ProjectFileWriter::number(double value)
{
    advanceTo(writeFileNumber(value, room(kNumberRoom)));
}

void ProjectFileWriter::integer(long long value)
{
    char* p = room(kIntegerRoom);
    advanceTo(std::to_chars(p, p + kIntegerRoom, value).ptr);
}

namespace {

char* writePoint(const Vertex3D& v, char* p)
{
    *p++ = '[';
    p = writeFileNumber(v.x(), p);
    *p++ = ',';
    p = writeFileNumber(v.y(), p);
    *p++ = ',';
    p = writeFileNumber(v.z(), p);
    *p++ = ']';
    return p;
}

} // namespace

void ProjectFileWriter::point(const Vertex3D& v)
{
    advanceTo(writePoint(v, room(kPointRoom)));
}

void ProjectFileWriter::text(const QString& text)
{
    // Names are mostly ASCII: those go over as they are, with the control
    // characters blanked as fileText does.
    const auto length = static_cast<std::size_t>(text.size());
    char* out = room(length);
    const QChar* in = text.constData();
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t c = in[i].unicode();
        // At the first non-ASCII character the bytes already placed are abandoned, since used_ was
        // not advanced. The whole name is then written again from the same position, in UTF-8,
        // through put.
        if (c >= 0x80) {
            const QByteArray utf8 = fileText(text).toUtf8();
            put(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
            return;
        }
        out[i] = c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
    advanceTo(out + length);
}

char* ProjectFileWriter::key(char* p, int depth, std::string_view key)
{
    std::memset(p, ' ', static_cast<std::size_t>(depth));
    p += depth;
    std::memcpy(p, key.data(), key.size());
    p += key.size();
    *p++ = ' ';
    return p;
}

void ProjectFileWriter::line(int depth, std::string_view key, std::string_view value)
{
    // The 2 covers the blank after the key and the closing newline.
    char* p = room(static_cast<std::size_t>(depth) + key.size() + value.size() + 2);
    p = this->key(p, depth, key);
    std::memcpy(p, value.data(), value.size());
    p += value.size();
    *p++ = '\n';
    advanceTo(p);
}

void ProjectFileWriter::numberLine(int depth, std::string_view key, double value)
{
    char* p = room(static_cast<std::size_t>(depth) + key.size() + kNumberRoom + 2);
    p = writeFileNumber(value, this->key(p, depth, key));
    *p++ = '\n';
    advanceTo(p);
}

void ProjectFileWriter::integerLine(int depth, std::string_view key, long long value)
{
    char* p = room(static_cast<std::size_t>(depth) + key.size() + kIntegerRoom + 2);
    p = this->key(p, depth, key);
    p = std::to_chars(p, p + kIntegerRoom, value).ptr;
    *p++ = '\n';
    advanceTo(p);
}

void ProjectFileWriter::pointLine(int depth, std::string_view key, const Vertex3D& v)
{
    char* p = room(static_cast<std::size_t>(depth) + key.size() + kPointRoom + 2);
    p = writePoint(v, this->key(p, depth, key));
    *p++ = '\n';
    advanceTo(p);
}

void ProjectFileWriter::textLine(int depth, std::string_view key, const QString& value)
{
    // Reserves only the indentation, the key and its blank; text reserves room for the name
    // itself.
    advanceTo(this->key(room(static_cast<std::size_t>(depth) + key.size() + 1), depth, key));
    text(value);
    put('\n');
}
