#pragma once

#include <cstddef>

// Fresh memory for the large buffers of the program: the chunks of the
// primitive pool, the G-code text, the lines a drawing is read through.
// Filling them costs the system a page fault on every first touch of a page,
// and on a large import or program these faults take as long as the work
// itself. Where the system offers transparent huge pages (Linux), these
// buffers ask for them: a fault then brings in 2 MiB at once instead of
// 4 KiB. Elsewhere, or where the system declines, they are ordinary memory
// and nothing changes. Nothing is asked of the user.
class HugePages
{
public:
    // The size and alignment of a transparent huge page.
    static constexpr std::size_t kSize = std::size_t(2) << 20;

    // The most that blocks given back may keep mapped for reuse.
    static constexpr std::size_t kKeptLimit = std::size_t(256) << 20;

    // At least size bytes, aligned to kSize when size is kSize or more (then
    // mapped on their own and asking for huge pages); a smaller size comes
    // from the general allocator. Throws std::bad_alloc.
    static void* allocate(std::size_t size);
    // Gives back what allocate answered for the same size. A mapped block is
    // kept, up to kKeptLimit in all, for the next that asks for as many huge
    // pages: the primitives of a document opened after another one closed
    // then lie in pages already there, as the general allocator would keep
    // them, instead of pages the system must clear and fault in again. The
    // system may take the pages of a kept block back when it runs short.
    static void release(void* block, std::size_t size) noexcept;
    // Gives back what allocate answered for the same size, a mapped block
    // straight to the system: for the memory a step uses and drops again
    // (the entities a drawing is read into, the auto-chaining's tables),
    // which kept would stay with the process while the document it made
    // is open.
    static void discard(void* block, std::size_t size) noexcept;
    // The bytes of the blocks kept now.
    static std::size_t keptBytes();

    // Asks for huge pages for memory that the general allocator gave out (a
    // large text that grows in place): for the whole pages that hold the
    // length bytes from begin. Only asks; the contents stay as they are.
    // Nothing for less than kSize bytes.
    static void advise(const void* begin, std::size_t length) noexcept;
    // The size to ask the general allocator for, at least bytes: from kSize
    // on, a little less than whole huge pages, so that the block with the
    // allocator's headers fills them. The system maps such a block on a
    // huge-page boundary, and all of it can then be huge pages.
    static std::size_t wholePagesFor(std::size_t bytes);

    // Once at the start of the program. The general allocator of the GNU C
    // library hands freed memory back to the system at once until it has
    // seen a large block freed; the large blocks of this program come from
    // here, so it might never see one. The renderer of the view then has the
    // memory of every frame faulted in anew, which made a frame take more
    // than twice as long. This sets at once what that allocator would set
    // for itself after a large block: blocks up to 32 MiB from its heap, and
    // up to 64 MiB freed at the top of the heap kept. Nothing elsewhere.
    static void keepFreedMemory();
};
