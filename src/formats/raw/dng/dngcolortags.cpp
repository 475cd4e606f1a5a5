// The colour, profile and camera tags of a DNG file and the colour steps that close the tag
// reading.

#include "formats/raw/dng/dngfilestruct.h"

#include "formats/raw/rawwhitepoint.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::FileFormat {

namespace {

using M = MatrixDynamic<double>;

QVariant tagValue(const PContainerNode& dir, const char* name, int index = 0)
{
    return dir.GetDataNode(QByteArray(name)).GetValue(index);
}

// The count comes back as int so that the matrix readers below can combine it with their int row
// and column numbers.
int tagCount(const PContainerNode& dir, const char* name)
{
    return int(dir.GetDataNode(QByteArray(name))->values.size());
}

bool has(const PContainerNode& dir, const char* name)
{
    return TagPresent(dir, QByteArray(name));
}

// A text tag up to its terminating zero, trimmed.
QString text(const PContainerNode& dir, const char* name)
{
    QString value = tagValue(dir, name).toString();
    // A TIFF text value may hold several zero-terminated strings; cutting at the first zero keeps
    // the first one and drops any padding after it. m_ModelKey depends on this exact result, so a
    // stray trailing character would change the key.
    const qsizetype end = value.indexOf(QChar(0));
    if (end >= 0)
        value.truncate(end);
    return value.trimmed();
}

// Colour temperature in kelvin of an EXIF LightSource code, as the tag's value reads (any type: a
// damaged file may give a huge or fractional one); 0 for codes without one.
double illuminantTemperature(double code)
{
    // Indexed by the light source code itself: code 17 gives 2850 and code 21 gives 6500. The
    // zeros fill codes that have no temperature, so the positions must not shift.
    static constexpr double kelvin[25] = { 0, 5500, 4200, 2850, 5500, 0, 0, 0, 0, 5500, 6500, 7500, 6400, 5000, 4200,
        3450, 0, 2850, 5500, 6500, 5500, 6500, 7500, 5000, 3200 };
    // The range is tested on the double because converting an out-of-range double to int is
    // undefined. NaN fails both comparisons and gives 0; 24.9 passes and truncates to entry 24,
    // 3200.
    return code >= 0 && code < 25 ? kelvin[int(code)] : 0.0;
}

// n x columns matrix of the tag's values, row by row; n = min(count / columns, maxRows).
M readRows(const PContainerNode& dir, const char* name, int columns, int maxRows)
{
    // The integer division drops an incomplete last row: 10 values in 3 columns give 3 rows, and
    // the tenth value is ignored. columns must not be 0.
    const int n = std::min(tagCount(dir, name) / columns, maxRows);
    M m(n, columns);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < columns; ++c)
            m(r, c) = tagValue(dir, name, r * columns + c).toDouble();
    return m;
}

// XYZ to camera: n x 3, rows 1 and 2 exchanged for four colours, scaled so the PCS white maps to
// at most 1.
M readColorMatrix(const PContainerNode& dir, const char* name)
{
    M m = readRows(dir, name, 3, 4);
    // The same exchange is made for the columns of the forward matrices and for AsShotNeutral, so
    // that all three keep one channel order. Changing it in one place alone would mix up two
    // colours.
    if (m.rows() == 4)
        for (int c = 0; c < 3; ++c)
            std::swap(m(1, c), m(2, c));
    // An empty matrix has to leave here, since the maximum of an empty vector cannot be
    // dereferenced below.
    if (m.rows() == 0)
        return m;
    // w is the camera's response to the PCS white. If its largest component is 1.25, the whole
    // matrix is multiplied by 0.8; a largest value within 1 percent of 1, or one not above 0,
    // leaves the matrix as it was read.
    const std::vector<double> w = m * PCStoXYZ();
    const double largest = *std::max_element(w.begin(), w.end());
    if (largest > 0.0 && (largest < 0.99 || largest > 1.01)) {
        const double s = 1.0 / largest;
        for (int i = 0; i < m.rows() * m.columns(); ++i)
            m.data()[i] *= s;
    }
    return m;
}

// Camera to XYZ: 3 x n, columns 1 and 2 exchanged for four colours, rows scaled so that camera
// white maps to the PCS white.
M readForwardMatrix(const PContainerNode& dir, const char* name)
{
    // The column count follows from the number of values: 9 give a 3 x 3 matrix, 12 give 3 x 4.
    const int n = std::min(tagCount(dir, name) / 3, 4);
    M m(3, n);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < n; ++c)
            m(r, c) = tagValue(dir, name, r * n + c).toDouble();
    if (n == 4)
        for (int r = 0; r < 3; ++r)
            std::swap(m(r, 1), m(r, 2));
    // Multiplying by a vector of ones yields each row's sum, which is the XYZ of camera white.
    // Dividing each row by its sum and multiplying by the white's component makes the rows add up
    // to the PCS white: the Y row, whose target is 1, is doubled if it sums to 0.5.
    const std::vector<double> sums = m * std::vector<double>(size_t(n), 1.0);
    return AsDiagonal(PCStoXYZ()) * Invert(AsDiagonal(sums)) * m;
}

// A hue/saturation map or look table: hue x saturation x value entries, value slowest; the short
// form omits the saturation-0 entries, which then take their saturation-1 neighbour's hue shift
// and saturation scale. Every saturation-0 entry has a value scale of 1.
std::vector<HSBModify> readGrid(const PContainerNode& dir, const char* name, const HueSatMapDims& dims)
{
    // An empty grid is the answer for dimensions or value counts that do not fit, so a damaged map
    // does not stop the load.
    std::vector<HSBModify> grid;
    // Widening before the product keeps 65536 x 65536 x 1 from wrapping to 0 in 32 bits.
    const unsigned long long entries = static_cast<unsigned long long>(dims.hue) * dims.sat * dims.val;
    if (entries == 0 || entries > ProcessingHueSatMap::MaxEntries)
        return grid;
    const unsigned long long count = unsigned(tagCount(dir, name));
    // For 90 hues, 30 saturations and 1 value the full form has 8100 numbers and the short form 90
    // x 29 x 3 = 7830. The saturation count is at least 1 here, because entries is not 0, so the
    // subtraction cannot wrap.
    const bool shortForm = count == (static_cast<unsigned long long>(dims.sat) - 1) * dims.hue * dims.val * 3;
    if (!shortForm && count < entries * 3)
        return grid; // too few values: the map is dropped
    grid.reserve(size_t(entries));
    // k is the read position in the tag and moves on only for entries the tag really stores, so in
    // the short form it falls behind the grid position.
    int k = 0;
    for (unsigned v = 0; v < dims.val; ++v)
        for (unsigned h = 0; h < dims.hue; ++h)
            for (unsigned s = 0; s < dims.sat; ++s) {
                HSBModify e;
                if (!(shortForm && s == 0)) {
                    e.hueShift = float(tagValue(dir, name, k).toDouble());
                    e.satScale = float(tagValue(dir, name, k + 1).toDouble());
                    e.valScale = s == 0 ? 1.0f : float(tagValue(dir, name, k + 2).toDouble());
                    k += 3;
                }
                // Saturation is the innermost loop, so grid.back() is the saturation-0 entry of
                // the same hue and value. In the full form its value scale was just set to 1 and
                // the entry is kept; only a short-form placeholder can be replaced here.
                if (s == 1 && !(grid.back().valScale == 1.0f))
                    grid.back() = HSBModify { e.hueShift, e.satScale, 1.0f };
                grid.push_back(e);
            }
    return grid;
}

HueSatMapDims readDims(const PContainerNode& dir, const char* name, const HueSatMapDims& current)
{
    // With fewer than two numbers the caller's present dimensions stay. Two numbers mean a map
    // with a single value level: 90, 30 reads as 90 x 30 x 1.
    if (tagCount(dir, name) < 2)
        return current;
    HueSatMapDims d;
    d.hue = tagValue(dir, name, 0).toUInt();
    d.sat = tagValue(dir, name, 1).toUInt();
    d.val = tagCount(dir, name) >= 3 ? tagValue(dir, name, 2).toUInt() : 1;
    return d;
}

} // namespace

// ReadMetaData calls this before the raw directory is read, because the black levels, the CFA
// codes and the opcode lists depend on the m_ColorCount and m_FourColor set here. Within it, the
// colour count has to be settled before the calibration and reduction matrices, whose shapes
// follow from it.
void DngFileStruct::readColorTags(const PContainerNode& ifd0)
{
    if (has(ifd0, "Make"))
        m_Make = text(ifd0, "Make");
    if (has(ifd0, "Model")) {
        m_Model = text(ifd0, "Model");
        // The key is the CRC-32 of the trimmed model name in Latin-1; applyMarginTable looks the
        // camera up by it.
        const QByteArray latin = m_Model.toLatin1();
        m_ModelKey = std::uint32_t(
            crc32(0, reinterpret_cast<const Bytef*>(latin.constData()), static_cast<uInt>(latin.size())));
    }
    if (has(ifd0, "Artist"))
        m_Artist = text(ifd0, "Artist");
    if (has(ifd0, "Copyright"))
        m_Copyright = text(ifd0, "Copyright");
    if (has(ifd0, "DNGVersion")) {
        const PDataNode node = ifd0.GetDataNode("DNGVersion");
        dngVersion = std::uint32_t(node.GetUCharValue(0)) << 24 | std::uint32_t(node.GetUCharValue(1)) << 16
            | std::uint32_t(node.GetUCharValue(2)) << 8 | node.GetUCharValue(3);
    }
    if (has(ifd0, "AnalogBalance")) {
        const int n = std::min(tagCount(ifd0, "AnalogBalance"), 4);
        // The count is stored uncapped while the matrix stops at 4 x 4: five values give a count
        // of 5, which CheckImage refuses.
        m_ColorCount = unsigned(tagCount(ifd0, "AnalogBalance"));
        m_AnalogBalance = M(n, n);
        for (int i = 0; i < n; ++i)
            m_AnalogBalance(i, i) = tagValue(ifd0, "AnalogBalance", i).toDouble();
    }
    if (has(ifd0, "BaselineExposure"))
        m_BaselineExposure = tagValue(ifd0, "BaselineExposure").toDouble();
    if (has(ifd0, "ShadowScale"))
        m_ShadowScale = tagValue(ifd0, "ShadowScale").toDouble();
    if (has(ifd0, "ColorimetricReference"))
        m_ColorimetricReference = static_cast<unsigned short>(tagValue(ifd0, "ColorimetricReference").toUInt());
    if (has(ifd0, "ColorMatrix1")) {
        m_ColorMatrix1 = readColorMatrix(ifd0, "ColorMatrix1");
        // The matrix supplies the colour count only if AnalogBalance gave none. When both exist
        // and disagree, CheckImage refuses the image.
        if (m_ColorCount == 0)
            m_ColorCount = unsigned(m_ColorMatrix1.rows());
    } else {
        // Without ColorMatrix1 the file is treated as monochrome: the count becomes 1 even if
        // AnalogBalance stated another.
        m_ColorMatrix1.MakeUnit(Nuvra::Detail::SizeT<int>(3, 3));
        noColorMatrix = true;
        m_ColorCount = 1;
    }
    m_ColorMatrix2 = has(ifd0, "ColorMatrix2") ? readColorMatrix(ifd0, "ColorMatrix2") : m_ColorMatrix1;
    m_FourColor = m_ColorCount == 4;
    if (has(ifd0, "ForwardMatrix1"))
        m_ForwardMatrix1 = readForwardMatrix(ifd0, "ForwardMatrix1");
    if (has(ifd0, "ForwardMatrix2"))
        m_ForwardMatrix2 = readForwardMatrix(ifd0, "ForwardMatrix2");
    if (has(ifd0, "CalibrationIlluminant1"))
        m_Temperature1 = illuminantTemperature(tagValue(ifd0, "CalibrationIlluminant1").toDouble());
    if (has(ifd0, "CalibrationIlluminant2"))
        m_Temperature2 = illuminantTemperature(tagValue(ifd0, "CalibrationIlluminant2").toDouble());
    else
        m_Temperature2 = m_Temperature1;
    // A four-colour camera's calibration is 4 x 4 and its reduction matrix 3 x 4 (the DNG shapes);
    // three-colour cameras have 3 x 3 for both.
    const int colours = std::clamp<int>(int(m_ColorCount), 1, 4);
    if (has(ifd0, "CameraCalibration1"))
        m_CameraCalibration1 = readRows(ifd0, "CameraCalibration1", colours, colours);
    if (has(ifd0, "CameraCalibration2"))
        m_CameraCalibration2 = readRows(ifd0, "CameraCalibration2", colours, colours);
    if (has(ifd0, "ReductionMatrix1"))
        m_ReductionMatrix1 = readRows(ifd0, "ReductionMatrix1", colours, 3);
    if (has(ifd0, "ReductionMatrix2"))
        m_ReductionMatrix2 = readRows(ifd0, "ReductionMatrix2", colours, 3);
    if (has(ifd0, "AsShotNeutral")) {
        m_AsShotNeutral.clear();
        for (int i = 0; i < tagCount(ifd0, "AsShotNeutral"); ++i)
            m_AsShotNeutral.push_back(tagValue(ifd0, "AsShotNeutral", i).toDouble());
        // Same exchange as for the rows of the colour matrices.
        if (m_AsShotNeutral.size() == 4)
            std::swap(m_AsShotNeutral[1], m_AsShotNeutral[2]);
    } else if (has(ifd0, "AsShotWhiteXY")) {
        m_AsShotWhiteXY
            = { tagValue(ifd0, "AsShotWhiteXY", 0).toDouble(), tagValue(ifd0, "AsShotWhiteXY", 1).toDouble() };
    } else {
        // With neither white tag the neutral is left to be estimated, except for monochrome files,
        // which Develop does not white-balance.
        estimateAsShotNeutral = !noColorMatrix;
    }
    if (has(ifd0, "LensInfo"))
        for (int i = 0; i < tagCount(ifd0, "LensInfo"); ++i)
            m_LensInfo.push_back(float(tagValue(ifd0, "LensInfo", i).toDouble()));
    // The dimensions must be read before the grids, which are laid out by them; both
    // hue/saturation maps share one set.
    profileHueSatMapDims = readDims(ifd0, "ProfileHueSatMapDims", profileHueSatMapDims);
    if (has(ifd0, "ProfileHueSatMapData1"))
        profileHueSatMapData1 = readGrid(ifd0, "ProfileHueSatMapData1", profileHueSatMapDims);
    if (has(ifd0, "ProfileHueSatMapData2"))
        profileHueSatMapData2 = readGrid(ifd0, "ProfileHueSatMapData2", profileHueSatMapDims);
    profileLookTableDims = readDims(ifd0, "ProfileLookTableDims", profileLookTableDims);
    if (has(ifd0, "ProfileLookTableData"))
        profileLookTableData = readGrid(ifd0, "ProfileLookTableData", profileLookTableDims);
}

void DngFileStruct::readExifTags(const PContainerNode& exif)
{
    if (has(exif, "ExposureTime"))
        m_ExposureTime = float(tagValue(exif, "ExposureTime").toDouble());
    if (has(exif, "FNumber"))
        m_FNumber = float(tagValue(exif, "FNumber").toDouble());
    if (has(exif, "FocalLength"))
        m_FocalLength = float(tagValue(exif, "FocalLength").toDouble());
    if (has(exif, "ISOSpeedRatings"))
        m_ISO = tagValue(exif, "ISOSpeedRatings").toUInt();
    if (has(exif, "MaxApertureValue"))
        m_ApertureValue = float(tagValue(exif, "MaxApertureValue").toDouble());
    // Read after MaxApertureValue on purpose: both write the same field, and the aperture actually
    // used wins over the lens's maximum.
    if (has(exif, "ApertureValue"))
        m_ApertureValue = float(tagValue(exif, "ApertureValue").toDouble());
}

// Fills in the matrices the file left out and folds analog balance and calibration into the colour
// matrices. The products are stored in place, so a second call on the same data would apply them
// twice.
void DngFileStruct::closeColor()
{
    // A monochrome file's colour maths runs on its 3 x 3 identity matrices.
    const int side = noColorMatrix ? 3 : int(std::min(m_ColorCount, 4u));
    const Nuvra::Detail::SizeT<int> square(side, side);
    if (m_AnalogBalance.rows() * m_AnalogBalance.columns() == 0)
        m_AnalogBalance.MakeUnit(square);
    if (m_CameraCalibration1.rows() * m_CameraCalibration1.columns() == 0)
        m_CameraCalibration1.MakeUnit(square);
    // A missing second calibration takes the first, which by now is either read or a unit matrix.
    if (m_CameraCalibration2.rows() * m_CameraCalibration2.columns() == 0)
        m_CameraCalibration2 = m_CameraCalibration1;
    if (!noColorMatrix) {
        // Calibration acts on the camera side of the matrix and analog balance after it, so the
        // order of the factors matters. For four colours, 4 x 4 times 4 x 4 times 4 x 3 stays 4 x
        // 3.
        m_ColorMatrix1 = (m_AnalogBalance * m_CameraCalibration1) * m_ColorMatrix1;
        m_ColorMatrix2 = (m_AnalogBalance * m_CameraCalibration2) * m_ColorMatrix2;
    }
    if (m_ColorimetricReference != 0)
        m_Shadows = 0.0;
}

} // namespace Nuvra::Document::FileFormat
