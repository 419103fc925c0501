#include "gcode/GCodeLines.h"

#include "pathmodel/HugePages.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// "N", the widest int and three blanks.
constexpr int kLabelLength = 1 + 11 + 3;

// A program's text is fresh memory, written once from its start: a large one
// fills whole huge pages and asks for them.
qsizetype wholePagesFor(qsizetype length)
{
    const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(QChar);
    return static_cast<qsizetype>(HugePages::wholePagesFor(bytes) / sizeof(QChar));
}

void adviseHugePages(const QString& text)
{
    HugePages::advise(text.constData(), static_cast<std::size_t>(text.capacity()) * sizeof(QChar));
}

} // namespace

void GCodeLines::reserveFor(qsizetype more)
{
    const qsizetype needed = text_.size() + more;
    if (needed <= text_.capacity()) {
        return;
    }
    text_.reserve(wholePagesFor(std::max(needed, 2 * text_.capacity())));
    adviseHugePages(text_);
}

void GCodeLines::append(QStringView line)
{
    reserveFor(line.size() + 1);
    text_.append(line);
    text_.append(QLatin1Char('\n'));
    ++count_;
}

void GCodeLines::append(const QStringList& lines)
{
    for (const QString& line : lines) {
        append(QStringView(line));
    }
}

void GCodeLines::append(const GCodeLines& other)
{
    reserveFor(other.text_.size());
    text_.append(other.text_);
    count_ += other.count_;
}

void GCodeLines::clear()
{
    // Keeps the memory: a list that is filled again (the body of every tool
    // path) writes into pages already touched.
    text_.resize(0);
    count_ = 0;
}

QString GCodeLines::take(std::initializer_list<GCodeLines*> lists, int& lineNumber, bool labelled)
{
    if (labelled) {
        return GCodeLines::labelled(lists, lineNumber);
    }
    for (const GCodeLines* list : lists) {
        lineNumber += static_cast<int>(list->count_);
    }
    return joined(lists);
}

QString GCodeLines::joined(std::initializer_list<GCodeLines*> lists)
{
    // The largest list becomes the program: its memory grows at the end (the
    // system remaps a large block rather than copying it), its text moves up
    // behind the lists before it, and the other lists are copied around it.
    GCodeLines* largest = *lists.begin();
    qsizetype length = 0;
    for (GCodeLines* list : lists) {
        length += list->text_.size();
        if (list->text_.size() > largest->text_.size()) {
            largest = list;
        }
    }
    QString text = std::move(largest->text_);
    qsizetype before = 0;
    for (const GCodeLines* list : lists) {
        if (list == largest) {
            break;
        }
        before += list->text_.size();
    }
    const qsizetype ownLength = text.size();
    if (length > text.capacity()) {
        text.reserve(wholePagesFor(length));
        adviseHugePages(text);
    }
    text.resize(length);
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    std::memmove(data + before, data, static_cast<std::size_t>(ownLength) * sizeof(char16_t));
    qsizetype at = 0;
    for (GCodeLines* list : lists) {
        if (list != largest) {
            std::memcpy(data + at, list->text_.utf16(),
                        static_cast<std::size_t>(list->text_.size()) * sizeof(char16_t));
        }
        at += list == largest ? ownLength : list->text_.size();
        list->text_ = QString();
        list->count_ = 0;
    }
    return text;
}

QString GCodeLines::labelled(std::initializer_list<GCodeLines*> lists, int& lineNumber)
{
    qsizetype length = 0;
    for (const GCodeLines* list : lists) {
        length += list->text_.size() + list->count_ * kLabelLength;
    }
    QString text;
    text.reserve(wholePagesFor(length));
    adviseHugePages(text);
    for (GCodeLines* list : lists) {
        const QStringView lines(list->text_);
        qsizetype start = 0;
        while (start < lines.size()) {
            // Every line ends in a line feed.
            const qsizetype feed = lines.indexOf(u'\n', start);
            const qsizetype end = feed < 0 ? lines.size() : feed + 1;
            char label[kLabelLength];
            label[0] = 'N';
            char* p = std::to_chars(label + 1, label + kLabelLength, lineNumber++).ptr;
            for (int i = 0; i < 3; ++i) {
                *p++ = ' ';
            }
            text.append(QLatin1StringView(label, p - label));
            text.append(lines.mid(start, end - start));
            start = end;
        }
        list->text_ = QString();
        list->count_ = 0;
    }
    return text;
}
