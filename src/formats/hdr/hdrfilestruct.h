#pragma once

// The byte-level structure of one Radiance RGBE picture: the text header (recorded in the
// metadata tree), the resolution line with its orientation, the scanline codec, the decoding into
// float planes with the mapping of the unbounded values into 0..1, and the writing of a plane.
//
// The reader checks what it is about to trust: a resolution line whose counts are not positive,
// or whose image exceeds MaxSide a side or MaxPixels in all, is refused; so is a file too short
// to hold that many scanlines in the most compact run-length form. A scanline that decodes short
// is "Read error!". The writer uses the run-length form for widths of MinRleWidth to MaxSide, and
// flat pixels otherwise, as Radiance readers expect. Failures are FileFormatErrors; one structure
// serves one operation on one thread.

#include "cmm/math/cie.h"
#include "cmm/profile/cprofile.h"
#include "formats/basereadwrite.h"
#include "formats/fileformatbase.h"
#include "formats/metadatatree.h"

namespace Nuvra::Document::FileFormat {

class HdrFileStruct : public BaseReadWrite
{
public:
    static constexpr int MaxSide = 32767;
    static constexpr unsigned long long MaxPixels = 1ull << 28;
    // Narrower scanlines cannot be run-length coded.
    static constexpr int MinRleWidth = 8;
    static constexpr int DefaultResolution = 72;
    static constexpr const char* Signature = "#?RADIANCE\n";
    static constexpr int SignatureLength = 11;

    explicit HdrFileStruct(QIODevice* device, int screenResolution = DefaultResolution);

    void ReadFileHeader(PContainerNode root);
    QByteArray ReadLine();
    void SetProfile(ProfilePtr& profile) const;
    bool ReadResolutionString();
    void SetCodec();
    void ReadImage(PixelPlane& plane, PixelPlane& preview, unsigned maxPreview, ProgressData* progress);
    void ReadScaledImage(PixelPlane& plane, unsigned scale, ProgressData* progress);
    void WriteImage(const PixelPlane& plane, ProgressData* progress);
    static void Correction(PixelPlane& plane, float low, float mid, float high);
    // The preview factor 1, 2, 4 or 8 for a raster and a size limit.
    static unsigned PreviewFactor(unsigned width, unsigned height, unsigned size) noexcept;
    // The RGBE bytes of one colour.
    static void ToRGBE(float red, float green, float blue, unsigned char* out) noexcept;

    // The raster's width (scanline length) and height (scanline count).
    int RasterWidth() const noexcept { return orientation <= 4 ? width : height; }
    int RasterHeight() const noexcept { return orientation <= 4 ? height : width; }

    int width = 0;
    int height = 0;
    unsigned short orientation = 1;
    double xResolution;
    double yResolution;
    int resolutionUnit = 2;
    CMM::sCIExyYTriple primaries { { 0.64f, 0.33f, 1.0f }, { 0.29f, 0.60f, 1.0f }, { 0.15f, 0.06f, 1.0f } };
    CMM::sCIExyY whitePoint { 0.333f, 0.333f, 1.0f };

private:
    struct Histogram;
    void decodeRow(
        std::vector<unsigned char>& rgbe, std::vector<float>& rgb, unsigned step, unsigned count, Histogram& histogram);
    static void mapRange(const Histogram& histogram, PixelPlane& plane, PixelPlane* preview);
};

} // namespace Nuvra::Document::FileFormat
