#pragma once

#include "pathmodel/Vertex3D.h"

#include <QByteArray>
#include <QString>

#include <string_view>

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
    void line(int depth, const char* key, std::string_view value);
    void numberLine(int depth, const char* key, double value);
    void integerLine(int depth, const char* key, long long value);
    void pointLine(int depth, const char* key, const Vertex3D& v);
    void textLine(int depth, const char* key, const QString& text);

    void number(double value);
    void integer(long long value);
    void point(const Vertex3D& v);
    // A name as fileText writes it, in UTF-8.
    void text(const QString& text);

    // Hands what is buffered to the device.
    void flush();

    bool failed() const { return failed_; }
    qint64 written() const { return written_; }
    qint64 total() const { return total_ + used_; }
    QByteArray text() const { return QByteArray(buffer_.constData(), used_); }

private:
    // depth blanks, the key and the blank after it.
    void key(int depth, const char* key);
    // Room for length more bytes at buffer_.data() + used_.
    char* makeRoom(qsizetype length);

    QIODevice* device_;
    QByteArray buffer_;
    qsizetype used_ = 0;
    qint64 written_ = 0;
    qint64 total_ = 0;
    bool failed_ = false;
};

// The shortest text that reads back to exactly the same double, as Qt's
// shortest 'g' form writes it; answers where it ends (room for 32 bytes).
char* writeFileNumber(double value, char* out);
