#pragma once

// The output spaces of raw development, known by their RGB-to-XYZ(D50) matrices: sRGB, the
// pipeline's output, and ProPhoto RGB, a wide working space. Each space is scaled so that RGB
// (1, 1, 1) maps exactly to the PCS white.
//
// One instance of each exists per process, built on first use under the runtime's one-time
// initialisation guard and read-only afterwards, so loads on several threads share them safely.

#include "datastorage/math/matrixdynamic.h"

namespace Nuvra::Document::FileFormat {

class RawColorSpace
{
public:
    virtual ~RawColorSpace() = default;

    // Sets matrixToPCS = diagonal(PCS white / white of nominal) x nominal and its inverse.
    void SetMatrixToPCS(const MatrixDynamic<double>& nominal);

    const MatrixDynamic<double>& toPCS() const noexcept { return matrixToPCS; }
    const MatrixDynamic<double>& fromPCS() const noexcept { return matrixFromPCS; }

    static const RawColorSpace& sRGB();
    static const RawColorSpace& ProPhoto();

protected:
    RawColorSpace() = default;

    MatrixDynamic<double> matrixToPCS;
    MatrixDynamic<double> matrixFromPCS;
};

class ColorSpace_sRGB : public RawColorSpace
{
public:
    ColorSpace_sRGB();
};

class ColorSpace_ProPhoto : public RawColorSpace
{
public:
    ColorSpace_ProPhoto();
};

} // namespace Nuvra::Document::FileFormat
