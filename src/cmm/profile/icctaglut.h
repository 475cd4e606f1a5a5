#pragma once

// The LUT tag types of cLUT: what the 8- and 16-bit forms ('mft1', 'mft2', icctagmft.cpp) and the
// version 4 forms ('mAB ', 'mBA ', icctagmab.cpp) share: the matrix and the grid values, and the
// checks of channel counts. cLUT::Load and cLUT::Save pick the form by the tag type.

#include "cmm/lut/lut.h"
#include "cmm/profile/cprofile.h"

#include <QDataStream>

#include <cstdint>
#include <vector>

namespace Nuvra::CMM::TagIO {

// Logs an invalid LUT of the tag, marks the stream corrupt; false.
bool badLUT(sTagIO& io, const char* what);
// Logs the message; false.
bool writeFail(const char* message);

bool readMatrix9(sTagIO& io, mat33fixed_t& m);
void writeMatrix9(QDataStream& s, const mat33fixed_t& m);

// Reads a grid of points per input (0: no grid) with 1- or 2-byte samples into the LUT.
bool readGrid(sTagIO& io, cLUT& lut, int points, int inputs, int outputs, int precision);
// Writes the LUT's grid with 1- or 2-byte samples; highByte writes the 8-bit Lab form.
bool writeGridValues(QDataStream& s, const cLUT& lut, int precision, bool highByte = false);

bool writeBytes(QDataStream& s, const std::vector<uint8_t>& raw);
// 16-bit values as 8-bit (v + 127) / 257 or, under the Lab rule, as the high byte.
uint8_t to8(unsigned short v, bool highByte);

int gridPointsOf(const cLUT& lut);
// Input and output channel counts (one byte each), after checking they can be written.
bool writeCounts(QDataStream& s, const cLUT& lut);

} // namespace Nuvra::CMM::TagIO
