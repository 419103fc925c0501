#include "pathmodel/ProjectFileWriter.h"

#include "pathmodel/ProjectFileReader.h"

#include <QIODevice>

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
    buffer_.reserve(device_ != nullptr ? kBufferSize : 4096);
}

void ProjectFileWriter::makeRoom(qsizetype length)
{
    if (device_ != nullptr && buffer_.size() + length > kBufferSize) {
        flush();
    }
}

void ProjectFileWriter::flush()
{
    if (device_ == nullptr || buffer_.isEmpty()) {
        return;
    }
    total_ += buffer_.size();
    qsizetype done = 0;
    while (!failed_ && done < buffer_.size()) {
        // After a short write the next one tells why.
        const qint64 n = device_->write(buffer_.constData() + done, buffer_.size() - done);
        if (n <= 0) {
            failed_ = true;
        } else {
            done += n;
            written_ += n;
        }
    }
    buffer_.resize(0);
}

void ProjectFileWriter::put(std::string_view bytes)
{
    makeRoom(static_cast<qsizetype>(bytes.size()));
    buffer_.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void ProjectFileWriter::put(char c)
{
    makeRoom(1);
    buffer_.append(c);
}

void ProjectFileWriter::indent(int depth)
{
    makeRoom(depth);
    buffer_.append(depth, ' ');
}

void ProjectFileWriter::number(double value)
{
    char text[kNumberRoom];
    put(std::string_view(text, writeFileNumber(value, text) - text));
}

void ProjectFileWriter::integer(long long value)
{
    char text[24];
    put(std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr - text));
}

void ProjectFileWriter::point(const Vertex3D& v)
{
    char text[3 * kNumberRoom + 4];
    char* p = text;
    *p++ = '[';
    p = writeFileNumber(v.x(), p);
    *p++ = ',';
    p = writeFileNumber(v.y(), p);
    *p++ = ',';
    p = writeFileNumber(v.z(), p);
    *p++ = ']';
    put(std::string_view(text, p - text));
}

void ProjectFileWriter::text(const QString& text)
{
    // Names are mostly ASCII: those go over as they are, with the control
    // characters blanked as fileText does.
    const qsizetype length = text.size();
    makeRoom(length);
    const qsizetype start = buffer_.size();
    buffer_.resize(start + length);
    char* out = buffer_.data() + start;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80) {
            buffer_.resize(start);
            const QByteArray utf8 = fileText(text).toUtf8();
            put(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
            return;
        }
        out[i] = c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
}

void ProjectFileWriter::line(int depth, const char* key, std::string_view value)
{
    indent(depth);
    put(std::string_view(key));
    put(' ');
    put(value);
    put('\n');
}

void ProjectFileWriter::numberLine(int depth, const char* key, double value)
{
    indent(depth);
    put(std::string_view(key));
    put(' ');
    number(value);
    put('\n');
}

void ProjectFileWriter::integerLine(int depth, const char* key, long long value)
{
    indent(depth);
    put(std::string_view(key));
    put(' ');
    integer(value);
    put('\n');
}

void ProjectFileWriter::pointLine(int depth, const char* key, const Vertex3D& v)
{
    indent(depth);
    put(std::string_view(key));
    put(' ');
    point(v);
    put('\n');
}

void ProjectFileWriter::textLine(int depth, const char* key, const QString& value)
{
    indent(depth);
    put(std::string_view(key));
    put(' ');
    text(value);
    put('\n');
}
