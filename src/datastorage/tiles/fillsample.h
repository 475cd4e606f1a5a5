#pragma once

namespace Nuvra {

// Writes count copies of the elementSize bytes at sample, one after another.
void fillBySample(void* dst, const void* sample, int elementSize, int count);
// Fills height rows of width packed elements; rows rowBytes apart.
void fillBySample2D(void* dst, const void* sample, int elementSize, int width, int height, int rowBytes);
// The same with the elements of a row elementBytes apart; the bytes between them stay untouched.
void fillBySample2D(
    void* dst, const void* sample, int elementSize, int width, int height, int elementBytes, int rowBytes);

} // namespace Nuvra
