#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace Nuvra {

// Allocator for the nodes of the flood fills' position lists: nodes come from blocks of
// BlockNodes and go back to a free list, so the hundreds of thousands of positions of a large
// area cost no allocation after the first fill. Blocks are returned only when the thread ends.
//
// The pool belongs to the calling thread: two fills on two threads share nothing and need no
// lock. A list must therefore be emptied on the thread that filled it (a fill lives inside one
// call on one thread).
template <class T> class xf_tLinearAllocator
{
public:
    using value_type = T;
    static constexpr std::size_t BlockNodes = 10240;

    template <class U> struct rebind
    {
        using other = xf_tLinearAllocator<U>;
    };

    xf_tLinearAllocator() noexcept = default;
    template <class U> xf_tLinearAllocator(const xf_tLinearAllocator<U>&) noexcept { }

    T* allocate(std::size_t n)
    {
        if (n != 1)
            return std::allocator<T>().allocate(n);
        return static_cast<T*>(pool().take());
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n != 1) {
            std::allocator<T>().deallocate(p, n);
            return;
        }
        pool().give(p);
    }

    template <class U> bool operator==(const xf_tLinearAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const xf_tLinearAllocator<U>&) const noexcept { return false; }

    // Nodes held by this thread's pool (for tests and measurements).
    static std::size_t capacity() { return pool().blocks.size() * BlockNodes; }

private:
    union Node {
        Node* next;
        alignas(T) unsigned char storage[sizeof(T)];
    };

    struct Pool
    {
        std::vector<std::unique_ptr<Node[]>> blocks;
        Node* free = nullptr;

        void* take()
        {
            if (!free)
                grow();
            Node* node = free;
            free = node->next;
            return node;
        }
        void give(void* p) noexcept
        {
            Node* node = static_cast<Node*>(p);
            node->next = free;
            free = node;
        }
        void grow()
        {
            std::unique_ptr<Node[]> block(new Node[BlockNodes]);
            for (std::size_t i = 0; i < BlockNodes; ++i) {
                block[i].next = free;
                free = &block[i];
            }
            blocks.push_back(std::move(block));
        }
    };

    static Pool& pool()
    {
        static thread_local Pool instance;
        return instance;
    }
};

} // namespace Nuvra
