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

} // namespace

QString plainTextAsShown(const QString& text)
{
    const auto* begin = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = begin + text.size();
    const char16_t* first = std::find_if(begin, end, changesInView);
    // A program holds none of these: it is not copied.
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
    // The line end goes after the encoding: appended to the program it would
    // copy the whole text, shared with the panel.
    QByteArray content = plainTextAsShown(program).toUtf8();
    content.append('\n');
    saveWholeFile(fileName, content);
}
