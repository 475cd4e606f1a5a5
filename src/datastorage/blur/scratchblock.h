#pragma once

#include <cstddef>
#include <new>

namespace Nuvra::DataStorage {

// A block of working memory that comes zeroed from the system without being touched, so that its
// pages are first touched by the threads that write them, not zeroed again on one thread. Large
// blocks are mapped on a huge-page boundary and ask for huge pages: on a virtual machine, first
// touching 64 MB of fresh small pages took about 45 ms, on huge pages about 10 ms, and writing
// them once touched 4 ms. The kernel may refuse the advice; small pages then serve.
//
// A block asked for as Reusable may instead be one that an earlier Reusable block left while a
// ScratchKeep existed: its pages are touched already and hold that block's old data, so it is only
// for a user that writes every element before reading it. Previews that run again and again with
// the same sizes then pay neither the mapping nor the kernel's zeroing of fresh pages.
class ScratchBlock
{
public:
    enum Reuse { Reusable };

    ScratchBlock() noexcept = default;
    // Zeroed; throws std::bad_alloc when the block cannot be had.
    explicit ScratchBlock(size_t bytes);
    // Zeroed or holding old data (see above); throws std::bad_alloc when the block cannot be had.
    ScratchBlock(size_t bytes, Reuse);
    ScratchBlock(ScratchBlock&& other) noexcept;
    ScratchBlock& operator=(ScratchBlock&& other) noexcept;
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    ~ScratchBlock();

    void* data() const noexcept { return m_data; }
    size_t bytes() const noexcept { return m_bytes; }

private:
    void map(size_t bytes);
    void release() noexcept;

    // The block as the system gave it, released as a whole.
    void* m_base = nullptr;
    size_t m_mappedBytes = 0; // 0: from calloc
    void* m_data = nullptr;
    size_t m_bytes = 0;
    bool m_reusable = false;
};

// While one exists (on any thread), large Reusable blocks that end are kept for the next ones, up
// to KeptBytes in all; when the last one ends, the kept blocks go back to the system. A mode whose
// previews use such blocks holds one while it is active, so memory is bounded by what one preview
// uses and freed when the mode is left.
class ScratchKeep
{
public:
    static constexpr size_t KeptBytes = size_t(256) << 20;

    ScratchKeep() noexcept;
    ~ScratchKeep();
    ScratchKeep(const ScratchKeep&) = delete;
    ScratchKeep& operator=(const ScratchKeep&) = delete;

    // The bytes of the blocks kept now (for tests).
    static size_t keptBytes() noexcept;
};

// count elements of T in a scratch block (T trivially constructible: every element reads as zero
// bytes until written, unless the block was asked for as Reusable).
template <class T> class ScratchArray
{
public:
    ScratchArray() noexcept = default;
    explicit ScratchArray(size_t count)
        : m_block(bytesFor(count))
        , m_count(count)
    {
    }
    // Elements are zero or old values until written (see ScratchBlock::Reusable).
    ScratchArray(size_t count, ScratchBlock::Reuse reuse)
        : m_block(bytesFor(count), reuse)
        , m_count(count)
    {
    }

    T* data() const noexcept { return static_cast<T*>(m_block.data()); }
    size_t size() const noexcept { return m_count; }
    T& operator[](size_t i) const noexcept { return data()[i]; }

private:
    static size_t bytesFor(size_t count)
    {
        if (count > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return count * sizeof(T);
    }

    ScratchBlock m_block;
    size_t m_count = 0;
};

} // namespace Nuvra::DataStorage
