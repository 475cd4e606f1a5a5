#pragma once

#include <cstddef>
#include <new>

namespace Nuvra::DataStorage {

// A block of working memory that comes zeroed from the system without being touched, so that its
// pages are first touched by the threads that write them, not zeroed again on one thread. Large
// blocks are mapped on a huge-page boundary and ask for huge pages: on a virtual machine, first
// touching 64 MB of fresh small pages took about 45 ms, on huge pages about 10 ms, and writing
// them once touched 4 ms. The kernel may refuse the advice; small pages then serve.
class ScratchBlock
{
public:
    ScratchBlock() noexcept = default;
    // Zeroed; throws std::bad_alloc when the block cannot be had.
    explicit ScratchBlock(size_t bytes);
    ScratchBlock(ScratchBlock&& other) noexcept;
    ScratchBlock& operator=(ScratchBlock&& other) noexcept;
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    ~ScratchBlock();

    void* data() const noexcept { return m_data; }
    size_t bytes() const noexcept { return m_bytes; }

private:
    void release() noexcept;

    // The block as the system gave it, released as a whole.
    void* m_base = nullptr;
    size_t m_mappedBytes = 0; // 0: from calloc
    void* m_data = nullptr;
    size_t m_bytes = 0;
};

// count elements of T in a scratch block (T trivially constructible: every element reads as zero
// bytes until written).
template <class T> class ScratchArray
{
public:
    ScratchArray() noexcept = default;
    explicit ScratchArray(size_t count)
        : m_block(bytesFor(count))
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
