/*
 * Fills memory with copies of one element, as a packed run, as rows a fixed distance apart, or as
 * rows whose elements are themselves spaced out. The public functions return early on empty sizes,
 * then pass packed rows to fillRun and spaced ones to fillStridedRow, which choose a loop by
 * element size. Bytes move through memcpy or memset, so neither sample nor target needs alignment.
 */
#include "datastorage/tiles/fillsample.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Nuvra {
namespace {

using Byte = unsigned char;

// The sample repeated across a 64-bit word, so that 2-, 4- and 8-byte samples are stored eight bytes at a time.
std::uint64_t replicate(const void* sample, int elementSize)
{
    Byte bytes[8];
    // The element size must divide 8, as fillRun's cases ensure; a size of 3 would write bytes 6
    // to 8 and overrun the array.
    for (int i = 0; i < 8; i += elementSize)
        std::memcpy(bytes + i, sample, static_cast<std::size_t>(elementSize));
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A plain loop of word stores: the vectoriser turns it into wide (16/32-byte) stores.
void storeWords(Byte* __restrict dst, std::uint64_t word, std::size_t words)
{
    for (std::size_t i = 0; i < words; ++i)
        std::memcpy(dst + i * sizeof word, &word, sizeof word);
}

void fillRun(Byte* dst, const void* sample, int elementSize, std::size_t count)
{
    switch (elementSize) {
    case 1:
        std::memset(dst, *static_cast<const Byte*>(sample), count);
        return;
    case 2:
    case 4:
    case 8: {
        // Five 2-byte elements make 10 bytes: one word is stored, then the tail copies 10 & 7 = 2
        // bytes to offset 8.
        const std::size_t bytes = count * static_cast<std::size_t>(elementSize);
        const std::uint64_t word = replicate(sample, elementSize);
        storeWords(dst, word, bytes / sizeof word);
        // Words start on element boundaries, so the tail is whole elements: the word's leading bytes.
        std::memcpy(dst + (bytes & ~std::size_t(7)), &word, bytes & 7);
        return;
    }
    default:
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(dst + i * static_cast<std::size_t>(elementSize), sample, static_cast<std::size_t>(elementSize));
        return;
    }
}

template <class T> void fillStrided(Byte* __restrict dst, const void* sample, int count, std::ptrdiff_t elementBytes)
{
    // The sample is read once, before any write, and the constant size lets each copy become a
    // single store.
    T value;
    std::memcpy(&value, sample, sizeof value);
    for (int i = 0; i < count; ++i)
        std::memcpy(dst + i * elementBytes, &value, sizeof value);
}

void fillStridedRow(Byte* dst, const void* sample, int elementSize, int count, std::ptrdiff_t elementBytes)
{
    switch (elementSize) {
    case 1:
        fillStrided<std::uint8_t>(dst, sample, count, elementBytes);
        return;
    case 2:
        fillStrided<std::uint16_t>(dst, sample, count, elementBytes);
        return;
    case 4:
        fillStrided<std::uint32_t>(dst, sample, count, elementBytes);
        return;
    case 8:
        fillStrided<std::uint64_t>(dst, sample, count, elementBytes);
        return;
    default:
        for (int i = 0; i < count; ++i)
            std::memcpy(dst + i * elementBytes, sample, static_cast<std::size_t>(elementSize));
        return;
    }
}

} // namespace

void fillBySample(void* dst, const void* sample, int elementSize, int count)
{
    // A negative count must stop here, since the cast to size_t would turn it into a huge one.
    if (count <= 0 || elementSize <= 0)
        return;
    fillRun(static_cast<Byte*>(dst), sample, elementSize, static_cast<std::size_t>(count));
}

void fillBySample2D(void* dst, const void* sample, int elementSize, int width, int height, int rowBytes)
{
    if (width <= 0 || height <= 0 || elementSize <= 0)
        return;
    Byte* out = static_cast<Byte*>(dst);
    const std::ptrdiff_t packedRow = std::ptrdiff_t(elementSize) * width;
    // Rows without gaps form one run, and a single row never uses rowBytes. The product is taken
    // in size_t because width * height may exceed int.
    if (packedRow == rowBytes || height == 1) {
        fillRun(out, sample, elementSize, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        return;
    }
    for (int y = 0; y < height; ++y)
        fillRun(out + y * std::ptrdiff_t(rowBytes), sample, elementSize, static_cast<std::size_t>(width));
}

void fillBySample2D(
    void* dst, const void* sample, int elementSize, int width, int height, int elementBytes, int rowBytes)
{
    if (elementBytes == elementSize) {
        fillBySample2D(dst, sample, elementSize, width, height, rowBytes);
        return;
    }
    if (width <= 0 || height <= 0 || elementSize <= 0)
        return;
    Byte* out = static_cast<Byte*>(dst);
    // With elementSize 1 and elementBytes 4, a row writes offsets 0, 4, 8 and so on, such as one
    // channel of interleaved pixels.
    for (int y = 0; y < height; ++y)
        fillStridedRow(out + y * std::ptrdiff_t(rowBytes), sample, elementSize, width, elementBytes);
}

} // namespace Nuvra
