#include "gcode/GCodeLines.h"

#include <algorithm>
#include <charconv>

namespace {

// "N", the widest int and three blanks.
constexpr int kLabelLength = 1 + 11 + 3;
constexpr qsizetype kBlockLength = 256 * 1024;

} // namespace

QString& GCodeLines::room(qsizetype length)
{
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < length) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlockLength, length));
    }
    return blocks_.back();
}

void GCodeLines::append(QStringView line)
{
    QString& block = room(line.size() + 1);
    block.append(line);
    block.append(QLatin1Char('\n'));
    size_ += line.size() + 1;
    ends_.push_back(size_);
}

void GCodeLines::append(const QStringList& lines)
{
    for (const QString& line : lines) {
        append(QStringView(line));
    }
}

void GCodeLines::append(const GCodeLines& other)
{
    for (const QString& block : other.blocks_) {
        room(block.size()).append(block);
    }
    ends_.reserve(ends_.size() + other.ends_.size());
    for (const qsizetype end : other.ends_) {
        ends_.push_back(size_ + end);
    }
    size_ += other.size_;
}

void GCodeLines::clear()
{
    blocks_.clear();
    ends_.clear();
    size_ = 0;
}

QString GCodeLines::take(std::initializer_list<GCodeLines*> lists, int& lineNumber, bool labelled)
{
    qsizetype length = 0;
    for (const GCodeLines* list : lists) {
        length += list->size_ + (labelled ? list->count() * kLabelLength : 0);
    }
    QString text;
    text.reserve(length);
    for (GCodeLines* list : lists) {
        if (!labelled) {
            for (const QString& block : list->blocks_) {
                text.append(block);
            }
            lineNumber += static_cast<int>(list->count());
            list->clear();
            continue;
        }
        // Lines never span blocks, so each block holds whole lines.
        auto end = list->ends_.cbegin();
        qsizetype blockStart = 0;
        for (const QString& block : list->blocks_) {
            qsizetype start = 0;
            for (; end != list->ends_.cend() && *end - blockStart <= block.size(); ++end) {
                char label[kLabelLength];
                label[0] = 'N';
                char* p = std::to_chars(label + 1, label + kLabelLength, lineNumber++).ptr;
                for (int i = 0; i < 3; ++i) {
                    *p++ = ' ';
                }
                text.append(QLatin1StringView(label, p - label));
                text.append(QStringView(block).mid(start, *end - blockStart - start));
                start = *end - blockStart;
            }
            blockStart += block.size();
        }
        list->clear();
    }
    return text;
}
