#pragma once

// The development state of one camera raw image and the steps that turn decoded sensor samples
// into an upright RGB image.
//
// Every camera raw reader structure derives from it as a plain second base, fills the state while
// it reads the file and calls the steps in one fixed order: levels, white balance, demosaicing,
// pixel aspect, orientation, colour transform, tone curve, then the metadata record. The state
// lives for one load on the load thread; nothing in it is shared or locked. The steps work on
// float planes normalised so that the white level is 1.0; matrix maths is double precision,
// per-pixel maths single precision. Whole-plane steps spread their tiles over the threads of the
// pool in bands (rawbands.h), with the single pass's results.
//
// Steps that replace the plane build the new plane aside and swap it in at the end, so a failure
// (a cancel, a singular matrix) leaves the caller's plane whole, unless the caller lets them drop
// the source as they go (ReleaseSource). Every step that walks a plane
// with a progress record fails with "Canceled by user" once the record is cancelled.
//
// Rotate is also the orientation transform of the JPEG, TIFF and HDR readers, so an orientation
// tag means the same everywhere. Codes follow the TIFF/EXIF Orientation tag; a code outside 1..8
// leaves the picture as stored, as a viewer would.

#include "datastorage/math/matrixdynamic.h"
#include "datastorage/plane/pixelplane.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Nuvra::DataStorage {
class ProgressData;
}

namespace Nuvra::Document::FileFormat {

class PContainerNode;

// One site of a four-colour (CYGM) sensor, in the order of its channel indices.
template <class T> struct GCMYstruct
{
    T g {};
    T c {};
    T m {};
    T y {};
};

// CIE L*, a*, b* of the raw maths.
template <class T> struct LabStruct
{
    T L {};
    T a {};
    T b {};
};

class CameraSensor
{
public:
    // Orientation codes of the TIFF/EXIF Orientation tag: where row 0 and column 0 of the stored
    // picture lie when it is shown upright.
    enum eOrientation : unsigned short {
        OrientNormal = 1,
        OrientMirrorHorizontal = 2,
        OrientRotate180 = 3,
        OrientMirrorVertical = 4,
        OrientTranspose = 5,
        OrientRotate90CW = 6,
        OrientTransverse = 7,
        OrientRotate90CCW = 8,
    };

    // m_MosaicType: which demosaic the sensor layout needs.
    enum eMosaicType : int {
        MosaicNone = 0, // full-colour (linear) samples
        MosaicCYGM = 1,
        MosaicStaggered = 2, // then Turn45
        MosaicEXR = 3, // then Turn45
        MosaicSixBySix = 4,
        MosaicBayer = 5,
    };

    // What a step that builds its result aside does with the caller's plane: keeps it whole until
    // the end (a failure leaves it as it was), or drops each source channel once its result is
    // made, so that the two planes never live whole at once. A failure then leaves the plane
    // short of channels: for loaders that discard their plane on failure.
    enum eSourceUse : int { KeepSource = 0, ReleaseSource = 1 };

    // Limits of the state's tables. A white level above 16 bits is not a raw sample any reader
    // produces; the tables stop there instead of allocating gigabytes for a corrupt tag.
    static constexpr std::uint32_t MaxTableWhiteLevel = 0xFFFF;
    // Cells of the colour filter pattern that the layouts read.
    static constexpr int PatternCells = 16;
    static constexpr int PatternCells6x6 = 36;

    CameraSensor();
    ~CameraSensor();
    CameraSensor(const CameraSensor&) = default;
    CameraSensor& operator=(const CameraSensor&) = default;

    // State, in declaration order; the names after m_ are those recorded in the metadata.
    unsigned short m_Orientation = 1;
    std::uint32_t m_BitsPerSample = 0;
    std::array<float, 4> m_WhiteBalance { 1.0f, 1.0f, 1.0f, 1.0f };
    unsigned short m_ColorTempAsShot = 0;
    short m_TintAsShot = 0;
    unsigned short m_ColorTempAuto = 0;
    short m_TintAuto = 0;
    float m_ExposureTime = 0.0f;
    std::uint32_t m_ISO = 0;
    float m_FocalLength = 0.0f;
    float m_ApertureValue = 0.0f;
    float m_FNumber = 0.0f;
    std::uint32_t m_ShutterCount = 0;
    std::uint32_t m_Width = 64;
    std::uint32_t m_Height = 64;
    std::uint32_t m_MarginTop = 0;
    std::uint32_t m_MarginLeft = 0;
    std::uint32_t m_MarginRight = 0;
    std::uint32_t m_MarginBottom = 0;
    QString m_Model;
    QString m_Make;
    QString m_Artist;
    QString m_Copyright;
    std::uint32_t m_ModelKey = 0;
    bool m_FourColor = false;
    std::uint32_t m_ColorCount = 0;
    bool m_SixBySix = false;
    bool m_ExrLayout = false;
    double m_Temperature1 = 5000.0;
    double m_Temperature2 = 5000.0;
    double m_BaselineExposure = 0.0;
    double m_Gamma = 2.22;
    double m_Shadows = 5.0;
    double m_ShadowScale = 1.0;
    double m_ExposureGain = 1.0;
    float m_DefaultScaleH = 1.0f;
    float m_DefaultScaleV = 1.0f;
    std::uint32_t m_WhiteLevel = 0;
    unsigned short m_ColorimetricReference = 0;
    // Colour index per pattern cell: 6 x 6 when m_SixBySix, else 4 x 4 when m_CFALayout is 2,
    // else 8 rows of 2 cells.
    QByteArray m_CFAPattern;
    std::uint32_t m_CFARepeatRows = 0;
    std::uint32_t m_CFARepeatCols = 0;
    int m_CFALayout = 1;
    int m_MosaicType = MosaicNone;
    QList<float> m_LensInfo;
    std::pair<double, double> m_AsShotWhiteXY { 0.3324, 0.3474 };
    std::vector<std::vector<std::uint32_t>> m_Histograms;
    std::vector<unsigned short> m_BlackLevel;
    std::vector<double> m_AsShotNeutral;
    std::vector<double> m_AutoNeutral;
    std::vector<unsigned short> m_CameraCurve;
    std::vector<float> m_ToneCurve;
    std::vector<float> m_LinearizationTable;
    std::vector<std::uint32_t> m_DefaultCropOrigin;
    std::vector<std::uint32_t> m_DefaultCropSize;
    MatrixDynamic<double> m_CameraToPCS;
    MatrixDynamic<double> m_ColorMatrix1;
    MatrixDynamic<double> m_ColorMatrix2;
    MatrixDynamic<double> m_ForwardMatrix1;
    MatrixDynamic<double> m_ForwardMatrix2;
    MatrixDynamic<double> m_CameraCalibration1;
    MatrixDynamic<double> m_CameraCalibration2;
    MatrixDynamic<double> m_ReductionMatrix1;
    MatrixDynamic<double> m_ReductionMatrix2;
    MatrixDynamic<double> m_AnalogBalance;

    // Levels and linearisation.
    // Black point: the lowest bin at or below which 1/256 of `total` samples lie; 0 when none.
    static std::uint32_t GetMinimum(const std::vector<std::uint32_t>& histogram, std::uint32_t total);
    // Bright point: walking down to bin 2, the first bin at or above which 1/256 of `total`
    // samples lie; the last bin when none does, 0 for a zero total or fewer than 3 bins.
    static std::uint32_t GetMaximum(const std::vector<std::uint32_t>& histogram, std::uint32_t total);
    // The ramp raw value -> value / white level, then the tone curve.
    void BuildLinearizationTable();
    // Maps `count` linear values of colour channel c in place, as a later step maps the samples.
    using LinearMap = std::function<void(DataStorage::Channel c, float* values, size_t count)>;
    // Raw samples (16-bit or float) to linear floats with the black level removed; other
    // channel types pass unchanged (false). With `then`, each colour comes out mapped by it as
    // well: the linear value of each table entry is mapped once and looked up, which gives every
    // sample what linearising and then mapping it would.
    bool Linearize(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, eSourceUse use = KeepSource,
        const LinearMap& then = {});

    // White balance.
    // The automatic camera neutral from each colour's bright point above black; empty when a
    // bright point is not above its black level (the neutral would mean nothing).
    static std::vector<double> GetAutoWhiteBalance(
        const std::vector<std::vector<std::uint32_t>>& histograms, const std::vector<unsigned short>& blackLevels);
    // Multiplies the k-th colour channel by multipliers[k], in place; planes of more than four
    // colour channels are left alone.
    static void SetWhiteBalance(
        DataStorage::PixelPlane& plane, const float* multipliers, DataStorage::ProgressData* progress);

    // Tone curve.
    // The default curve: exposure ramp with a soft shadow clip, compression of negative exposure,
    // the default tone table for scene-referred data, output gamma.
    void BuildToneCurve(std::vector<float>& curve) const;
    // Float plane to 16-bit plane through the curve; alpha becomes opaque.
    static void SetToneCurve(DataStorage::PixelPlane& plane, const std::vector<float>& curve,
        DataStorage::ProgressData* progress, eSourceUse use = KeepSource);

    // Geometry.
    // Replaces the plane by its upright form: 2 mirrors left-right, 3 turns by 180 degrees,
    // 4 mirrors top-bottom, 5 transposes, 6 turns 90 degrees clockwise, 7 transverses, 8 turns
    // 90 degrees counter-clockwise (5 to 8 exchange width and height). Every channel keeps its
    // code and type; profile and palette stay. 1 and unknown codes leave the plane untouched.
    static void Rotate(DataStorage::PixelPlane& plane, unsigned short orientation, eSourceUse use = KeepSource);
    // Where the stored pixel lies that lands on upright pixel (x, y), for a stored picture of
    // width w and height h; the identity for 1 and unknown codes.
    static Nuvra::Detail::PointT<int> SourceOf(unsigned short orientation, int x, int y, int w, int h) noexcept;
    // Bicubic resampling to (W x scaleH + 0.5) x (H x scaleV + 0.5) so that sites become square.
    // Scales that are not finite or give a size outside 1..MaxScaledSide leave the plane alone.
    static constexpr int MaxScaledSide = 1 << 18;
    static void AdjustToScale(DataStorage::PixelPlane& plane, float scaleH, float scaleV);
    // Shifts m_CFAPattern so that its cell (0, 0) belongs to the first active site.
    void MovingMosaic();

    // Metadata: records the development parameters under "/TMP/FILTER_Raw".
    void SetRawMetaData(const PContainerNode& root, bool rawStored) const;

    // White point, temperature and camera matrices (XYZ-to-camera for a white, the white under
    // which a camera neutral is grey, multipliers and camera-to-PCS for a white, the as-shot
    // choice). Matrix faults throw MatrixError.
    MatrixDynamic<double> FindXYZtoCamera(const std::pair<double, double>& white, MatrixDynamic<double>* forward,
        MatrixDynamic<double>* reduction, MatrixDynamic<double>* calibration) const;
    std::pair<double, double> NeutralToXY(const std::vector<double>& neutral) const;
    void SetWhiteXY(const std::pair<double, double>& white);
    void PreTransform();

    // Colour transforms of a demosaiced float plane (camera values -> sRGB or ProPhoto RGB).
    static void Transform(DataStorage::PixelPlane& plane, MatrixDynamic<double> cameraToPCS);
    static void ConvertToRGB(
        DataStorage::PixelPlane& plane, const MatrixDynamic<double>& cameraToPCS, DataStorage::ProgressData* progress);
    static void ConvertToProPhotoRGB(
        DataStorage::PixelPlane& plane, const MatrixDynamic<double>& cameraToPCS, DataStorage::ProgressData* progress);
    static void ConvertFromProPhotoRGB(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // ConvertToProPhotoRGB and then ConvertFromProPhotoRGB, the same values in one visit per tile.
    static void ConvertThroughProPhotoRGB(
        DataStorage::PixelPlane& plane, const MatrixDynamic<double>& cameraToPCS, DataStorage::ProgressData* progress);
    // 16-bit sRGB (D65) to Lab and back, in single precision; the black-level estimate of some
    // readers is made neutral through them. RGB is RGBstruct<unsigned short> ("rgbstruct.h"), the
    // only instance: this header leaves that record out, since the PNG reader has a record of the
    // same name.
    template <class RGB> static void RGBtoLAB(LabStruct<float>& lab, const RGB& rgb);
    template <class RGB> static void LABtoRGB(RGB& rgb, const LabStruct<float>& lab);

    // Colour codes of a file's pattern to channel indices.
    static unsigned char CfaRgb(int code) noexcept;
    static unsigned char CfaGcmy(int code) noexcept;

    // Demosaics. Each takes the pattern (m_CFAPattern), works row by row and fails with
    // "Canceled by user" when the progress record is cancelled.
    // Bayer (2 x 2 repeat, stored as 8 rows of 2 cells): in place, planes of 8 rows or more.
    static void DeMosaic(
        DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);
    // Green, cyan, magenta, yellow to a new red, green, blue and alpha plane.
    static void GCMYDeMosaic(
        DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);
    // Staggered sites (4 x 4 pattern): in place, planes of 6 rows or more; Turn45 follows.
    static void FujiDeMosaic(
        DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);
    // EXR column pairs: in place, planes of 6 rows or more; Turn45 follows.
    static void FujiDeMosaicEXR(
        DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);
    // 6 x 6 pattern: in place, planes of 8 rows or more.
    static void FujiDeMosaic6x6(
        DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);
    // Resamples a staggered plane onto square pixels: (w / sqrt 2) x (h sqrt 2), planes of 6 rows
    // or more.
    static void Turn45(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
};

} // namespace Nuvra::Document::FileFormat
