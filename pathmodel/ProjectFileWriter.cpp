#include "pathmodel/ProjectFileWriter.h"

#include "pathmodel/ProjectFileReader.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr qsizetype kBufferSize = 1 << 20;
constexpr int kNumberRoom = 32;

} // namespace

char* writeFileNumber(double value, char* out)
{
    if (value == 0.0) {
        value = 0.0; // no sign for a negative zero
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
        std::from_chars(e + (e[1] == '+' ? 2 : 1), scientificEnd, exponent);
        char* p = out;
        if (value < 0) {
            *p++ = '-';
        }
        int digits = 0;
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
    buffer_.resize(device_ != nullptr ? kBufferSize : 4096);
}

char* ProjectFileWriter::makeRoom(qsizetype length)
{
    if (used_ + length > buffer_.size()) {
        if (device_ != nullptr) {
            flush();
        }
        if (used_ + length > buffer_.size()) {
            buffer_.resize(std::max(2 * buffer_.size(), used_ + length));
        }
    }
    return buffer_.data() + used_;
}

void ProjectFileWriter::flush()
{
    if (device_ == nullptr || used_ == 0) {
        return;
    }
    total_ += used_;
    qsizetype done = 0;
    while (!failed_ && done < used_) {
        // After a short write the next one tells why.
        const qint64 n = device_->write(buffer_.constData() + done, used_ - done);
        if (n <= 0) {
            failed_ = true;
        } else {
            done += n;
            written_ += n;
        }
    }
    used_ = 0;
}

void ProjectFileWriter::put(std::string_view bytes)
{
    const auto length = static_cast<qsizetype>(bytes.size());
    std::memcpy(makeRoom(length), bytes.data(), bytes.size());
    used_ += length;
}

void ProjectFileWriter::put(char c)
{
    *makeRoom(1) = c;
    ++used_;
}

void ProjectFileWriter::indent(int depth)
{
    std::memset(makeRoom(depth), ' ', static_cast<std::size_t>(depth));
    used_ += depth;
}

void ProjectFileWriter::number(double value)
{
    char* out = makeRoom(kNumberRoom);
    used_ = writeFileNumber(value, out) - buffer_.constData();
}

void ProjectFileWriter::integer(long long value)
{
    char* out = makeRoom(24);
    used_ = std::to_chars(out, out + 24, value).ptr - buffer_.constData();
}

void ProjectFileWriter::point(const Vertex3D& v)
{
    char* p = makeRoom(3 * kNumberRoom + 4);
    *p++ = '[';
    p = writeFileNumber(v.x(), p);
    *p++ = ',';
    p = writeFileNumber(v.y(), p);
    *p++ = ',';
    p = writeFileNumber(v.z(), p);
    *p++ = ']';
    used_ = p - buffer_.constData();
}

void ProjectFileWriter::text(const QString& text)
{
    // Names are mostly ASCII: those go over as they are, with the control
    // characters blanked as fileText does.
    const qsizetype length = text.size();
    char* out = makeRoom(length);
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = in[i].unicode();
        if (c >= 0x80) {
            const QByteArray utf8 = fileText(text).toUtf8();
            put(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
            return;
        }
        out[i] = c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
    used_ += length;
}

void ProjectFileWriter::key(int depth, const char* key)
{
    indent(depth);
    put(std::string_view(key));
    put(' ');
}

void ProjectFileWriter::line(int depth, const char* key, std::string_view value)
{
    this->key(depth, key);
    put(value);
    put('\n');
}

void ProjectFileWriter::numberLine(int depth, const char* key, double value)
{
    this->key(depth, key);
    number(value);
    put('\n');
}

void ProjectFileWriter::integerLine(int depth, const char* key, long long value)
{
    this->key(depth, key);
    integer(value);
    put('\n');
}

void ProjectFileWriter::pointLine(int depth, const char* key, const Vertex3D& v)
{
    this->key(depth, key);
    point(v);
    put('\n');
}

void ProjectFileWriter::textLine(int depth, const char* key, const QString& value)
{
    this->key(depth, key);
    text(value);
    put('\n');
}
