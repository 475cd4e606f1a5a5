/*
 * Builds the two colour spaces by scaling a nominal matrix so that its white lands on the PCS
 * white, and keeps the inverse beside it.
 */
#include "formats/raw/rawcolorspace.h"

#include "formats/raw/rawwhitepoint.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

MatrixDynamic<double> matrix3(const double (&v)[9])
{
    MatrixDynamic<double> m(3, 3);
    std::copy(v, v + 9, m.data());
    return m;
}

} // namespace

void RawColorSpace::SetMatrixToPCS(const MatrixDynamic<double>& nominal)
{
    // Multiplying by (1, 1, 1) sums each row, which is the XYZ of the nominal white. For sRGB the
    // first row gives 0.4361 + 0.3851 + 0.1431 = 0.9643.
    const std::vector<double> white = nominal * std::vector<double> { 1.0, 1.0, 1.0 };
    const std::vector<double> pcs = PCStoXYZ();
    std::vector<double> s(3);
    // The rounded coefficients miss the PCS white slightly, so each row gets its own factor.
    for (size_t i = 0; i < 3; ++i)
        s[i] = pcs[i] / white[i];
    matrixToPCS = AsDiagonal(s) * nominal;
    // Inverted after the scaling, so that going to the PCS and back returns the same RGB within
    // rounding.
    matrixFromPCS = Invert(matrixToPCS);
}

ColorSpace_sRGB::ColorSpace_sRGB()
{
    SetMatrixToPCS(matrix3({ 0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141 }));
}

ColorSpace_ProPhoto::ColorSpace_ProPhoto()
{
    SetMatrixToPCS(matrix3({ 0.7977, 0.1352, 0.0313, 0.2880, 0.7119, 0.0001, 0.0, 0.0, 0.8249 }));
}

const RawColorSpace& RawColorSpace::sRGB()
{
    static const ColorSpace_sRGB space;
    return space;
}

const RawColorSpace& RawColorSpace::ProPhoto()
{
    static const ColorSpace_ProPhoto space;
    return space;
}

} // namespace Nuvra::Document::FileFormat
