#pragma once

#include "pathmodel/Vertex3D.h"

#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

class QIODevice;

// Writes the text of a project file as UTF-8 bytes, numbers in the shortest
// form that reads back to exactly the same double, through a buffer of fixed
// size: however large the document, saving it never holds its whole text.
//
// Without a device the text collects in text(). With one, a write the device
// refuses ends the writing; the rest of the text is only counted, so that the
// failure can say how much was written of how much.
class ProjectFileWriter
{
public:
    explicit ProjectFileWriter(QIODevice* device = nullptr);

    ProjectFileWriter(const ProjectFileWriter&) = delete;
    ProjectFileWriter& operator=(const ProjectFileWriter&) = delete;

    void put(std::string_view bytes);
    void put(char c);
    void indent(int depth);
    // "key value\n" after depth blanks.
    void line(int depth, std::string_view key, std::string_view value);
    void numberLine(int depth, std::string_view key, double value);
    void integerLine(int depth, std::string_view key, long long value);
    void pointLine(int depth, std::string_view key, const Vertex3D& v);
    void textLine(int depth, std::string_view key, const QString& text);

    void number(double value);
    void integer(long long value);
    void point(const Vertex3D& v);
    // A name as fileText writes it, in UTF-8.
    void text(const QString& text);

    // Hands what is buffered to the device.
    void flush();

    bool failed() const { return failed_; }
    qint64 written() const { return written_; }
    qint64 total() const { return total_ + static_cast<qint64>(used_); }
    QByteArray text() const { return QByteArray(buffer_.data(), static_cast<qsizetype>(used_)); }

private:
    // Room for length more bytes, at the end of what is buffered. A line is
    // written through one call: the test for room is the only one it makes.
    char* room(std::size_t length)
    {
        if (used_ + length > buffer_.size()) {
            makeRoom(length);
        }
        return buffer_.data() + used_;
    }
    void makeRoom(std::size_t length);
    // Marks the bytes up to end as written.
    void advanceTo(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    // depth blanks, the key and the blank after it, at p; answers where they end.
    static char* key(char* p, int depth, std::string_view key);

    QIODevice* device_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    qint64 written_ = 0;
    qint64 total_ = 0;
    bool failed_ = false;
};

// The shortest text that reads back to exactly the same double, as Qt's
// shortest 'g' form writes it; answers where it ends (room for 32 bytes).
char* writeFileNumber(double value, char* out);
