// White point, temperature and camera matrices: the colour model that turns a file's matrices
// and neutral into white-balance multipliers and the camera-to-PCS matrix.

#include "formats/raw/camerasensor.h"

#include "formats/raw/rawwhitepoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Nuvra::Document::FileFormat {

namespace {

using M = MatrixDynamic<double>;

bool isEmpty(const M& m) noexcept
{
    return m.rows() <= 0 || m.columns() <= 0;
}

// The matrix for weight g of the cooler illuminant: that one at g >= 1, the warmer at g <= 0,
// otherwise the blend. A missing matrix takes the other one.
M blend(const M& cool, const M& warm, double g)
{
    if (isEmpty(cool))
        return warm;
    if (isEmpty(warm) || g >= 1.0)
        return cool;
    if (g <= 0.0)
        return warm;
    return g * cool + (1.0 - g) * warm;
}

// Rounded half away from zero into the 16-bit range (NaN gives 0).
template <class T> T toStored(double v) noexcept
{
    const double r = std::round(v);
    if (std::isnan(r))
        return T(0);
    return T(std::clamp(r, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max())));
}

} // namespace

M CameraSensor::FindXYZtoCamera(const Chromaticity& white, M* forward, M* reduction, M* calibration) const
{
    RawTemperature t;
    t.Set_xy_coord(white);
    const double kelvin = t.temperature;
    // The calibration illuminants count by temperature, not by their number in the file: a file
    // listing the warmer one first still gets the warmer one's matrix under warm light.
    const bool firstIsCool = !(m_Temperature1 > m_Temperature2);
    const double cool = firstIsCool ? m_Temperature1 : m_Temperature2;
    const double warm = firstIsCool ? m_Temperature2 : m_Temperature1;
    double g;
    if (!(kelvin > cool))
        g = 1.0;
    else if (kelvin >= warm)
        g = 0.0;
    else
        g = (1.0 / kelvin - 1.0 / warm) / (1.0 / cool - 1.0 / warm);
    auto pick = [&](const M& first, const M& second) {
        return firstIsCool ? blend(first, second, g) : blend(second, first, g);
    };
    if (forward) {
        M f = pick(m_ForwardMatrix1, m_ForwardMatrix2);
        if (!isEmpty(f))
            *forward = std::move(f);
    }
    if (reduction) {
        M r = pick(m_ReductionMatrix1, m_ReductionMatrix2);
        if (!isEmpty(r))
            *reduction = std::move(r);
    }
    if (calibration)
        *calibration = pick(m_CameraCalibration1, m_CameraCalibration2);
    return pick(m_ColorMatrix1, m_ColorMatrix2);
}

Chromaticity CameraSensor::NeutralToXY(const std::vector<double>& neutral) const
{
    constexpr int Passes = 30;
    Chromaticity last = PCStoXY();
    for (int pass = 0; pass < Passes; ++pass) {
        const M xyzToCamera = FindXYZtoCamera(last, nullptr, nullptr, nullptr);
        Chromaticity next = XYZtoXY(Invert(xyzToCamera) * neutral);
        const float dx = float(next.first - last.first);
        const float dy = float(next.second - last.second);
        if (std::abs(double(dx)) + std::abs(double(dy)) < 0.0000001)
            return next;
        if (pass == Passes - 1)
            next = { (next.first + last.first) / 2.0, (next.second + last.second) / 2.0 };
        last = next;
    }
    return last;
}

void CameraSensor::SetWhiteXY(const Chromaticity& white)
{
    M forward, reduction, calibration;
    const M xyzToCamera = FindXYZtoCamera(white, &forward, &reduction, &calibration);
    const std::vector<double> cameraWhite = xyzToCamera * XYtoXYZ(white);
    const double largest = cameraWhite.empty() ? 0.0 : *std::max_element(cameraWhite.begin(), cameraWhite.end());
    const double scale = largest != 0.0 ? 1.0 / largest : 1.0;
    std::vector<double> neutral(cameraWhite.size());
    for (size_t i = 0; i < neutral.size(); ++i) {
        const double n = cameraWhite[i] * scale;
        neutral[i] = n >= 0.001 ? std::min(n, 1.0) : 0.001;
    }
    const size_t multipliers = std::min<size_t>({ m_ColorCount, neutral.size(), m_WhiteBalance.size() });
    for (size_t i = 0; i < multipliers; ++i)
        m_WhiteBalance[i] = float(1.0 / neutral[i]);

    if (isEmpty(forward)) {
        M pcsToCamera = xyzToCamera * MapWhiteMatrix(PCStoXY(), white);
        const std::vector<double> pcsWhite = pcsToCamera * PCStoXYZ();
        const double p = *std::max_element(pcsWhite.begin(), pcsWhite.end());
        if (p != 0.0)
            pcsToCamera = (1.0 / p) * pcsToCamera;
        m_CameraToPCS = Invert(pcsToCamera, reduction) * AsDiagonal(neutral);
        return;
    }
    // A missing calibration or analog balance is the identity of the camera's colours.
    const int colours = forward.columns();
    M unit;
    unit.MakeUnit(Nuvra::Detail::SizeT<int>(colours, colours));
    const M& balance = isEmpty(m_AnalogBalance) ? unit : m_AnalogBalance;
    const M& cal = isEmpty(calibration) ? unit : calibration;
    const M inverse = Invert(balance * cal);
    const std::vector<double> r = inverse * std::vector<double>(size_t(inverse.columns()), 1.0);
    m_CameraToPCS = forward * Invert(AsDiagonal(r)) * inverse;
}

void CameraSensor::PreTransform()
{
    Chromaticity white = m_AsShotWhiteXY;
    if (!m_AsShotNeutral.empty())
        white = NeutralToXY(m_AsShotNeutral);
    SetWhiteXY(white);
    RawTemperature t;
    t.Set_xy_coord(white);
    m_ColorTempAsShot = toStored<unsigned short>(t.temperature);
    m_TintAsShot = toStored<short>(t.tint);
    if (!m_AutoNeutral.empty()) {
        t.Set_xy_coord(NeutralToXY(m_AutoNeutral));
        m_ColorTempAuto = toStored<unsigned short>(t.temperature);
        m_TintAuto = toStored<short>(t.tint);
    }
}

} // namespace Nuvra::Document::FileFormat
