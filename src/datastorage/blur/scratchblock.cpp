#include "datastorage/blur/scratchblock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace Nuvra::DataStorage {

namespace {

constexpr size_t HugePageBytes = size_t(2) << 20;

} // namespace

ScratchBlock::ScratchBlock(size_t bytes)
    : m_bytes(bytes)
{
#ifdef __linux__
    if (bytes >= HugePageBytes) {
        // Mapped zeroed and untouched, with room to start on a huge page boundary.
        const size_t mapped = bytes + HugePageBytes;
        if (mapped < bytes)
            throw std::bad_alloc();
        void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        m_base = p;
        m_mappedBytes = mapped;
        const auto start = (reinterpret_cast<std::uintptr_t>(p) + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
        m_data = reinterpret_cast<void*>(start);
        madvise(m_data, mapped - HugePageBytes, MADV_HUGEPAGE); // a hint: refused, small pages serve
        return;
    }
#endif
    m_base = std::calloc(std::max<size_t>(bytes, 1), 1);
    if (!m_base)
        throw std::bad_alloc();
    m_data = m_base;
}

ScratchBlock::ScratchBlock(ScratchBlock&& other) noexcept
    : m_base(std::exchange(other.m_base, nullptr))
    , m_mappedBytes(std::exchange(other.m_mappedBytes, 0))
    , m_data(std::exchange(other.m_data, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
{
}

ScratchBlock& ScratchBlock::operator=(ScratchBlock&& other) noexcept
{
    if (this != &other) {
        release();
        m_base = std::exchange(other.m_base, nullptr);
        m_mappedBytes = std::exchange(other.m_mappedBytes, 0);
        m_data = std::exchange(other.m_data, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

ScratchBlock::~ScratchBlock()
{
    release();
}

void ScratchBlock::release() noexcept
{
    if (!m_base)
        return;
#ifdef __linux__
    if (m_mappedBytes)
        munmap(m_base, m_mappedBytes);
    else
#endif
        std::free(m_base);
    m_base = nullptr;
    m_data = nullptr;
}

} // namespace Nuvra::DataStorage
