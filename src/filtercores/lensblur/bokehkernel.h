#pragma once

// Bokeh kernels: the picture one point of light makes through the simulated lens, as a square
// matrix of side 2c + 1 with the centre at (c, c). Soft kernels (float) are normalised to sum 1
// and feed the convolutions; hard kernels (unsigned char) hold 0 and 1 and feed the
// sliding-window path. Element (column x, row y) is at y x side + x; angles are radians from the
// +x (column) towards +y (row) direction. All arithmetic is single precision.
//
// The functions keep no state and write only the matrix they are given, reusing its storage
// when it is large enough, so callers keep their matrices between calls.

#include "datastorage/math/matrixdynamic.h"

namespace Nuvra::Document::Filters {

// Largest half side of any kernel. The sliding-window workers mark rows without a set element
// with the offsets 1023 and 1024, so offsets stay below that; a wild radius cannot ask for more.
inline constexpr int BokehMaxHalfSide = 1000;
// Polygon and star forms need at least a triangle.
inline constexpr int BokehMinVertices = 3;

// The soft kernel of the lens parameters: creamy and curvature are the percentages over 100
// (-1 .. 1), angle in radians; fewer than three vertices gives a disc or ring.
void GetKernel(int vertices, float radius, float creamy, float angle, float curvature, MatrixDynamic<float>& kernel);

// Disc with a flat core of radius (1 - softness) x radius and a soft edge beyond.
void GetMaskCircle2(float radius, MatrixDynamic<float>& kernel, float softness);
// Disc whose centre keeps 1 - ringWidth of the rim's weight, with a linear fringe outside.
void GetMaskRing(float radius, MatrixDynamic<float>& kernel, float ringWidth);
// Regular polygon, sides bulging by curvature (0 straight, 1 a circle), soft edge inside.
void GetMaskRegularPolygon(
    float radius, float angle, int vertices, MatrixDynamic<float>& kernel, float curvature, float softness);
void GetMaskRegularPolygonRing(
    float radius, float angle, int vertices, MatrixDynamic<float>& kernel, float curvature, float ringWidth);
// Star with notches reaching in by depth (0 the polygon, 1 a tenth of the way out); the matrix
// is sized for radius x (1 + softness) to hold the halo.
void GetMaskRegularPolygonStar(
    float radius, float angle, int vertices, MatrixDynamic<float>& kernel, float depth, float softness);
void GetMaskRegularPolygonStarRing(
    float radius, float angle, int vertices, MatrixDynamic<float>& kernel, float depth, float ringWidth);

// Hard forms: 0/1 masks, not normalised.
void GetMaskRegularPolygon(
    float radius, float angle, int vertices, MatrixDynamic<unsigned char>& mask, float curvature);
void GetMaskCircle(float radius, MatrixDynamic<unsigned char>& mask);

} // namespace Nuvra::Document::Filters
