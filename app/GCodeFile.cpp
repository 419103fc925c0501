#include "app/GCodeFile.h"

#include "app/SaveFile.h"

#include <algorithm>

namespace {

bool endsLineInView(char16_t c)
{
    return c == u'\r' || c == u'\u2028' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

bool changesInView(char16_t c)
{
    return endsLineInView(c) || c == u'\u00A0';
}

// Whether some character may change, by a test without branches that the
// compiler runs on many characters at once: a program is mostly ASCII.
bool mayChangeInView(const char16_t* begin, const char16_t* end)
{
    unsigned found = 0;
    for (const char16_t* p = begin; p != end; ++p) {
        found |= static_cast<unsigned>(*p == u'\r') | static_cast<unsigned>(*p >= u'\u00A0');
    }
    return found != 0;
}

} // namespace

QString plainTextAsShown(const QString& text)
{
    const auto* begin = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = begin + text.size();
    // A program holds none of these: it is not copied.
    if (!mayChangeInView(begin, end)) {
        return text;
    }
    const char16_t* first = std::find_if(begin, end, changesInView);
    if (first == end) {
        return text;
    }
    QString shown;
    shown.reserve(text.size());
    shown.append(QStringView(begin, first));
    for (const char16_t* p = first; p != end; ++p) {
        if (*p == u'\r' && p + 1 != end && p[1] == u'\n') {
            continue; // the line feed after it ends the line
        }
        if (endsLineInView(*p)) {
            shown.append(QLatin1Char('\n'));
        } else if (*p == u'\u00A0') {
            shown.append(QLatin1Char(' '));
        } else {
            shown.append(QChar(*p));
        }
    }
    return shown;
}

void saveGCodeFile(const QString& fileName, const QString& program)
{
    // Encoded part by part: the memory of a part serves the next one, where
    // the whole program in UTF-8 would be fresh memory, as large again.
    constexpr qsizetype kPartLength = 16 * 1024;
    const QString text = plainTextAsShown(program);
    saveWholeFile(fileName, [&](const FilePartWriter& write) {
        qsizetype at = 0;
        while (at < text.size()) {
            qsizetype length = std::min(kPartLength, text.size() - at);
            // A surrogate pair is encoded whole, in one part.
            if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate()) {
                ++length;
            }
            write(QStringView(text).mid(at, length).toUtf8());
            at += length;
        }
        write("\n");
    });
}
