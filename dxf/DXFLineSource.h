#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <string_view>

// The lines of a stream, read in large pieces and handed out in place: reading
// a drawing line by line from the stream itself costs more than all the rest
// of taking it apart. A line is refused with ErrorException once it is longer
// than kMaxLineLength (its carriage return included), and so is a stream that
// fails while it is read.
class DXFLineSource
{
public:
    // No line of a drawing comes near this; a longer one means the file is not
    // a DXF text file, and reading it on would only fill memory.
    static constexpr std::size_t kMaxLineLength = 1024 * 1024;
    static constexpr std::size_t kPieceSize = 64 * 1024;

    // pieceSize 1 reads nothing beyond the line asked for, so that the stream
    // can be handed on.
    explicit DXFLineSource(std::istream& in, std::size_t pieceSize = kPieceSize);

    DXFLineSource(const DXFLineSource&) = delete;
    DXFLineSource& operator=(const DXFLineSource&) = delete;

    // The next line without its line feed, valid until the next call; false
    // at the end of the stream. The last line needs no line feed.
    bool next(std::string_view& line)
    {
        // Most lines lie whole in what is buffered, and are found in line.
        if (scanned_ != end_) {
            const char* const first = buffer_.get() + begin_;
            const char* const feed = findLineFeed(buffer_.get() + scanned_, buffer_.get() + end_);
            if (feed != nullptr && static_cast<std::size_t>(feed - first) <= kMaxLineLength) {
                line = std::string_view(first, static_cast<std::size_t>(feed - first));
                begin_ = scanned_ = static_cast<std::size_t>(feed - buffer_.get()) + 1;
                return true;
            }
        }
        return nextAfterFill(line);
    }

    // From hold until release, the lines handed out stay in the buffer, so
    // that a reader can collect a record's texts without copying them. They
    // may move as the buffer is refilled: they are found again by their
    // offset from the first held line.
    void hold() { held_ = begin_; }
    void release() { held_ = kNotHeld; }
    std::size_t heldOffset(std::string_view line) const
    {
        return static_cast<std::size_t>(line.data() - (buffer_.get() + held_));
    }
    const char* heldStart() const { return buffer_.get() + held_; }

private:
    static constexpr std::size_t kNotHeld = static_cast<std::size_t>(-1);

    // next for a line that is not yet whole in the buffer, or too long.
    bool nextAfterFill(std::string_view& line);

    // The first line feed in [p, end), or null. Lines of a drawing are a few
    // characters long: eight at a time in a word, with no call, find them
    // faster than the library's search, which is made for long texts.
    static const char* findLineFeed(const char* p, const char* end)
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        constexpr std::uint64_t kOnes = 0x0101010101010101;
        constexpr std::uint64_t kHighBits = 0x8080808080808080;
        constexpr std::uint64_t kFeeds = kOnes * '\n';
        for (; end - p >= 8; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            // A byte of x is zero where the word holds a line feed. Bytes
            // above a zero one may be flagged too, but the lowest byte
            // flagged, the first in memory, is always a line feed.
            const std::uint64_t x = word ^ kFeeds;
            const std::uint64_t flagged = (x - kOnes) & ~x & kHighBits;
            if (flagged != 0) {
                return p + __builtin_ctzll(flagged) / 8;
            }
        }
#endif
        for (; p != end; ++p) {
            if (*p == '\n') {
                return p;
            }
        }
        return nullptr;
    }

    // Reads one more piece behind what is buffered; false at the end.
    bool fill();

    std::streambuf* source_;
    std::size_t pieceSize_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    // The unread lines lie in [begin_, end_); the part before scanned_ holds
    // no line feed. The held lines start at held_.
    std::size_t held_ = kNotHeld;
    std::size_t begin_ = 0;
    std::size_t scanned_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};
