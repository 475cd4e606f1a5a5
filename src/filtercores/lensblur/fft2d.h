#pragma once

#include <atomic>

namespace Nuvra::Document::Filters {

// In-place two-dimensional complex DFT over power-of-two sizes, in double precision, without
// state of its own: everything persistent lives in the caller's two work arrays, so one pair of
// arrays per thread makes the routines reentrant.
//
// Data: n1 row pointers, each to a row of `rowDoubles` doubles holding rowDoubles / 2 complex
// values as (real, imaginary) pairs; the first index selects the row. Rows must not overlap.
// direction >= 0 uses the positive exponent, < 0 the negative one; nothing is scaled, so a
// round trip multiplies the data by n1 x rowDoubles / 2.
//
// Work array `ip`: ip[0] is the size in doubles of the cosine/sine table last built (0 or 1:
// none), ip[1] is set to 1 by the builder, ip[2..] is bit-reversal scratch of at least
// sqrt(max(n1, rowDoubles / 2)) ints. Table `w`: at least max(n1, rowDoubles / 2) / 2 doubles;
// (cos, sin) pairs of the first quadrant's angles stored in bit-reversed order, so that the first
// half of a table is the table for half the size and one table serves every smaller transform.
// Sizes are relied on, not checked: n1 >= 1 and rowDoubles >= 2, both powers of two.
void cdft2d(int n1, int rowDoubles, int direction, double** a, int* ip, double* w);
// The same, abandoned between rows and stages once `stop` is set (a cancelled job must not wait
// for a whole large transform): false then, with the data half transformed.
bool cdft2d(int n1, int rowDoubles, int direction, double** a, int* ip, double* w, const std::atomic<bool>* stop);

// cdft2d of data already put into bit-reversed order along both indices (bitReversalOrder), whose
// result is needed only for the elements [firstElement, endElement) of every row: the pass across
// rows skips the strips outside them, and those elements are left undefined. The computed
// elements equal cdft2d's bit for bit. False when abandoned through `stop` (which may be null).
bool cdft2dReordered(int n1, int rowDoubles, int direction, double** a, int* ip, double* w,
    const std::atomic<bool>* stop, int firstElement, int endElement);

// Where the processor has AVX2 the butterflies run two complex values at a time, with the same
// results bit for bit; false keeps every later transform on the plain loops (for comparisons).
void allowWideFftLoops(bool allowed);

// order[i] = i with its log2(m) bits reversed, for i < m (m a power of two).
void bitReversalOrder(int m, int* order);

// Builds the table for nw doubles and records nw in ip[0].
void makewt(int nw, int* ip, double* w);

// Puts the n / 2 complex values of a into bit-reversed order; `scratch` is ip + 2.
void bitrv2(int n, int* scratch, double* a);
// The same for every row of the array.
void bitrv2col(int n1, int rowDoubles, int* scratch, double** a);
// Puts the rows into bit-reversed order by swapping their contents.
void bitrv2row(int n1, int rowDoubles, int* scratch, double** a);

// One-dimensional passes on bit-reversed input: along every row (col) or across the rows (row);
// f with the negative exponent, b with the positive one.
void cftfcol(int n1, int rowDoubles, double** a, const double* w);
void cftfrow(int n1, int rowDoubles, double** a, const double* w);
void cftbcol(int n1, int rowDoubles, double** a, const double* w);
void cftbrow(int n1, int rowDoubles, double** a, const double* w);

} // namespace Nuvra::Document::Filters
