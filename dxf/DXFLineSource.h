#pragma once

#include "pathmodel/HugePages.h"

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
        // The line feeds of a block of the buffer are found all at once and
        // handed out one by one: lines of a drawing are a few characters
        // long, and looking for each feed on its own would make every line
        // wait for the one before it.
        while (feeds_ == 0 && end_ - scanned_ >= kBlockSize) {
            feeds_ = lineFeedsIn(buffer_.get() + scanned_);
            scanned_ += kBlockSize;
        }
        if (feeds_ == 0) {
            return nextAfterFill(line);
        }
        const std::size_t feed =
            scanned_ - kBlockSize + static_cast<std::size_t>(__builtin_ctzll(feeds_));
        feeds_ &= feeds_ - 1;
        if (feed - begin_ > kMaxLineLength) {
            raiseLineTooLong();
        }
        line = std::string_view(buffer_.get() + begin_, feed - begin_);
        begin_ = feed + 1;
        return true;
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

    static constexpr std::size_t kBlockSize = 64;

    // next for a line whose feed is not in a whole block of the buffer.
    bool nextAfterFill(std::string_view& line);
    [[noreturn]] static void raiseLineTooLong();

    // Bit i set where block[i] is a line feed, for the kBlockSize bytes of
    // the block: eight words, each without a branch.
    static std::uint64_t lineFeedsIn(const char* block)
    {
        constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
        constexpr std::uint64_t kFeeds = 0x0A0A0A0A0A0A0A0A;
        // Multiplied by this, the lowest bit of byte k lands in bit 56 + k,
        // and no two products meet, so nothing carries.
        constexpr std::uint64_t kGather = 0x0102040810204080;
        std::uint64_t feeds = 0;
        for (std::size_t w = 0; w < kBlockSize / 8; ++w) {
            const std::uint64_t x = wordAt(block + 8 * w) ^ kFeeds;
            // The high bit of a byte is set where the byte of x is not zero,
            // exactly: the sum of its low bits cannot carry into another byte.
            const std::uint64_t nonZero = ((x & kLowBits) + kLowBits) | x;
            const std::uint64_t zeroBits = (~nonZero >> 7) & 0x0101010101010101;
            feeds |= ((zeroBits * kGather) >> 56) << (8 * w);
        }
        return feeds;
    }

    // The eight bytes at p, the first in the lowest byte.
    static std::uint64_t wordAt(const char* p)
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
#else
        std::uint64_t word = 0;
        for (int k = 7; k >= 0; --k) {
            word = word << 8 | static_cast<unsigned char>(p[k]);
        }
        return word;
#endif
    }

    // Reads one more piece behind what is buffered; false at the end.
    bool fill();

    // Gives the buffer back as HugePages gave it out: a buffer that grows
    // large for a long record is made of huge pages.
    struct BufferRelease
    {
        std::size_t size;
        void operator()(char* buffer) const noexcept { HugePages::release(buffer, size); }
    };
    using Buffer = std::unique_ptr<char[], BufferRelease>;

    std::streambuf* source_;
    std::size_t pieceSize_;
    Buffer buffer_;
    std::size_t capacity_ = 0;
    // The unread lines lie in [begin_, end_); the line feeds in [begin_,
    // scanned_) are those of feeds_, whose bit i stands for scanned_ -
    // kBlockSize + i. The held lines start at held_.
    std::size_t held_ = kNotHeld;
    std::size_t begin_ = 0;
    std::size_t scanned_ = 0;
    std::size_t end_ = 0;
    std::uint64_t feeds_ = 0;
    bool ended_ = false;
};
