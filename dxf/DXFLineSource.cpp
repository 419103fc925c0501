/*
 * Hands out the lines of a stream from a growing buffer. next() finds feeds block by block and
 * falls back to nextAfterFill(), which searches the rest with memchr and calls fill() for more;
 * fill() moves unread or held bytes to the front, or into a larger buffer, before reading another
 * piece.
 */
#include "dxf/DXFLineSource.h"

#include "pathmodel/ErrorException.h"

#include <algorithm>
#include <cstring>

namespace {

const char* const kSource = ".\\dxfreader";

} // namespace

// At least one byte per piece keeps sgetn asking for something, so that a zero answer means the
// end.
DXFLineSource::DXFLineSource(std::istream& in, std::size_t pieceSize)
    : source_(in.rdbuf()), pieceSize_(std::max<std::size_t>(pieceSize, 1))
{
}

void DXFLineSource::raiseLineTooLong()
{
    raiseError("line too long", kSource, 60);
}

bool DXFLineSource::nextAfterFill(std::string_view& line)
{
    for (;;) {
        const char* const first = buffer_.get() + begin_;
        // Bytes before scanned_ are known to hold no feed; with none left, memchr is not called.
        const char* const feed =
            scanned_ == end_ ? nullptr
                             : static_cast<const char*>(
                                   std::memchr(buffer_.get() + scanned_, '\n', end_ - scanned_));
        if (feed != nullptr) {
            line = std::string_view(first, static_cast<std::size_t>(feed - first));
            if (line.size() > kMaxLineLength) {
                raiseLineTooLong();
            }
            begin_ = scanned_ = static_cast<std::size_t>(feed - buffer_.get()) + 1;
            return true;
        }
        scanned_ = end_;
        // Checked before reading more, so a stream without feeds is refused at the limit instead
        // of growing the buffer.
        if (end_ - begin_ > kMaxLineLength) {
            raiseLineTooLong();
        }
        if (!fill()) {
            if (begin_ == end_) {
                return false;
            }
            line = std::string_view(buffer_.get() + begin_, end_ - begin_);
            begin_ = scanned_ = end_;
            return true;
        }
    }
}

bool DXFLineSource::fill()
{
    if (ended_ || source_ == nullptr) {
        return false;
    }
    // What is unread or held moves to the front; the buffer grows only for a
    // line longer than a piece, or for held lines.
    const std::size_t kept = held_ == kNotHeld ? begin_ : held_;
    const std::size_t keptSize = end_ - kept;
    if (capacity_ - end_ < pieceSize_) {
        if (capacity_ - keptSize >= pieceSize_) {
            std::memmove(buffer_.get(), buffer_.get() + kept, keptSize);
        } else {
            // Growth at least doubles; from an empty buffer the first capacity is one piece, 64
            // KiB by default.
            const std::size_t capacity = std::max(2 * capacity_, keptSize + pieceSize_);
            Buffer grown(static_cast<char*>(HugePages::allocate(capacity)),
                         BufferRelease{capacity});
            if (keptSize > 0) {
                std::memcpy(grown.get(), buffer_.get() + kept, keptSize);
            }
            buffer_ = std::move(grown);
            capacity_ = capacity;
        }
        // Offsets move with the bytes, and held lines now begin at 0.
        scanned_ -= kept;
        begin_ -= kept;
        if (held_ != kNotHeld) {
            held_ = 0;
        }
        end_ = keptSize;
    }
    std::streamsize got = 0;
    try {
        got = source_->sgetn(buffer_.get() + end_, static_cast<std::streamsize>(pieceSize_));
    } catch (const std::ios_base::failure&) {
        raiseError("input file cannot be read", kSource, 61);
    }
    // ended_ keeps later calls from asking the stream again.
    if (got <= 0) {
        ended_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(got);
    return true;
}
