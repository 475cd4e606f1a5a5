// Name tables of the tag engine: standard TIFF, EXIF, TIFF/EP and DNG tags, GPS tags, the
// program's own layer records and IPTC-IIM datasets. Sorted by number for binary search.

#include "formats/tiff/tagnames.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QVariant>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace Nuvra::Document::FileFormat {

namespace {

// Translates tag and dataset numbers into names, and for IPTC also names into numbers. Tables with
// gaps in their numbering hold id and name pairs for binary search, their order checked while
// compiling; unbroken ranges are plain arrays indexed by the number less the range's first one. A
// lookup by number returns null when there is no name, which the describers answer with
// FallbackTagName or another table. The last functions turn raw bytes into text: UpToZero cuts at
// the first zero byte and LocalText picks the encoding.
struct NamedTag
{
    // At most 65535 for a directory tag; for a dataset, the record number sits above the low 16
    // bits, as ParseIPTC builds it.
    unsigned id;
    const char* name;
};

// New rows go in at their numeric place, or the build stops at the assertion below. This table
// serves only number to name: several names stand twice, such as FlashEnergy at 37387 and 41483,
// so a name would not give back one number. Removing a row also turns off any conversion
// SetDescription does for that id, since it stops at an id without a name.
constexpr NamedTag TiffTags[] = {
    { 1, "InteroperabilityIndex" },
    { 2, "InteroperabilityVersion" },
    { 254, "NewSubfileType" },
    { 255, "SubfileType" },
    { 256, "ImageWidth" },
    { 257, "ImageLength" },
    { 258, "BitsPerSample" },
    { 259, "Compression" },
    { 262, "PhotometricInterpretation" },
    { 263, "Thresholding" },
    { 264, "CellWidth" },
    { 265, "CellLength" },
    { 266, "FillOrder" },
    { 269, "DocumentName" },
    { 270, "ImageDescription" },
    { 271, "Make" },
    { 272, "Model" },
    { 273, "StripOffsets" },
    { 274, "Orientation" },
    { 277, "SamplesPerPixel" },
    { 278, "RowsPerStrip" },
    { 279, "StripByteCounts" },
    { 280, "MinSampleValue" },
    { 281, "MaxSampleValue" },
    { 282, "XResolution" },
    { 283, "YResolution" },
    { 284, "PlanarConfiguration" },
    { 285, "PageName" },
    { 286, "XPosition" },
    { 287, "YPosition" },
    { 288, "FreeOffsets" },
    { 289, "FreeByteCounts" },
    { 290, "GrayResponseUnit" },
    { 291, "GrayResponseCurve" },
    { 292, "T4Options" },
    { 293, "T6Options" },
    { 296, "ResolutionUnit" },
    { 297, "PageNumber" },
    { 300, "ColorResponseUnit" },
    { 301, "TransferFunction" },
    { 305, "Software" },
    { 306, "DateTime" },
    { 315, "Artist" },
    { 316, "HostComputer" },
    { 317, "Predictor" },
    { 318, "WhitePoint" },
    { 319, "PrimaryChromaticities" },
    { 320, "ColorMap" },
    { 321, "HalftoneHints" },
    { 322, "TileWidth" },
    { 323, "TileLength" },
    { 324, "TileOffsets" },
    { 325, "TileByteCounts" },
    { 326, "BadFaxLines" },
    { 327, "CleanFaxData" },
    { 328, "ConsecutiveBadFaxLines" },
    { 330, "SubIFDs" },
    { 332, "InkSet" },
    { 333, "InkNames" },
    { 334, "NumberOfInks" },
    { 336, "DotRange" },
    { 337, "TargetPrinter" },
    { 338, "ExtraSamples" },
    { 339, "SampleFormat" },
    { 340, "SMinSampleValue" },
    { 341, "SMaxSampleValue" },
    { 342, "TransferRange" },
    { 343, "ClipPath" },
    { 344, "XClipPathUnits" },
    { 345, "YClipPathUnits" },
    { 346, "Indexed" },
    { 347, "JPEGTables" },
    { 351, "OPIProxy" },
    { 400, "GlobalParametersIFD" },
    { 401, "ProfileType" },
    { 434, "DefaultImageColor" },
    { 512, "JPEGProc" },
    { 513, "JPEGInterchangeFormat" },
    { 514, "JPEGInterchangeFormatLength" },
    { 515, "JPEGRestartInterval" },
    { 517, "JPEGLosslessPredictors" },
    { 518, "JPEGPointTransforms" },
    { 519, "JPEGQTables" },
    { 520, "JPEGDCTables" },
    { 521, "JPEGACTables" },
    { 529, "YCbCrCoefficients" },
    { 530, "YCbCrSubSampling" },
    { 531, "YCbCrPositioning" },
    { 532, "ReferenceBlackWhite" },
    { 559, "StripRowCounts" },
    { 700, "XMLPacket" },
    { 4096, "RelatedImageFileFormat" },
    { 4097, "RelatedImageWidth" },
    { 4098, "RelatedImageLength" },
    { 18246, "Rating" },
    { 18249, "RatingPercent" },
    { 28688, "SonyCurve" },
    { 32781, "ImageID" },
    { 32953, "RefPts" },
    { 32954, "RegionTackPoint" },
    { 32955, "RegionWarpCorners" },
    { 32956, "RegionAffine" },
    { 32995, "Matteing" },
    { 32996, "DataType" },
    { 32997, "ImageDepth" },
    { 32998, "TileDepth" },
    { 33300, "ImageFullWidth" },
    { 33301, "ImageFullLength" },
    { 33302, "TextureFormat" },
    { 33303, "WrapModes" },
    { 33304, "FovCot" },
    { 33305, "WorldToScreen" },
    { 33306, "WorldToCamera" },
    { 33405, "WriterSerialNumber" },
    { 33421, "CFARepeatPatternDIM" },
    { 33422, "CFAPattern" },
    { 33423, "BatteryLevel" },
    { 33424, "KodakDCRPrivateIFD" },
    { 33432, "Copyright" },
    { 33434, "ExposureTime" },
    { 33437, "FNumber" },
    { 33723, "IPTCNAA" },
    { 34016, "IT8Site" },
    { 34017, "IT8ColorSequence" },
    { 34018, "IT8Header" },
    { 34019, "IT8RasterPading" },
    { 34020, "IT8BitsPerRunLength" },
    { 34021, "IT8BitsPerExtendedRunLength" },
    { 34022, "IT8ColorTable" },
    { 34023, "IT8ImageColorIndicator" },
    { 34024, "IT8BkgColorIndicator" },
    { 34025, "IT8ImageColorValue" },
    { 34026, "IT8BkgColorValue" },
    { 34027, "IT8PixelIntensityRange" },
    { 34028, "IT8TransparencyIndicator" },
    { 34029, "IT8ColorCharacterization" },
    { 34030, "IT8HCUsage" },
    { 34031, "IT8TrapIndicator" },
    { 34032, "IT8CMYKEquivalent" },
    { 34232, "FrameCount" },
    { 34310, "LeafPKTS" },
    { 34377, "ImageResources" },
    { 34665, "Exif IFD Pointer" },
    { 34675, "InterColorProfile" },
    { 34732, "ImageLayer" },
    { 34750, "JBIGOptions" },
    { 34850, "ExposureProgram" },
    { 34852, "SpectralSensitivity" },
    { 34853, "GPSIFD" },
    { 34855, "ISOSpeedRatings" },
    { 34856, "OECF" },
    { 34857, "Interlace" },
    { 34858, "TimeZoneOffset" },
    { 34859, "SelfTimerMode" },
    { 34864, "SensitivityType" },
    { 34865, "StandardOutputSensitivity" },
    { 34866, "RecommendedExposureIndex" },
    { 34867, "ISOSpeed" },
    { 34868, "ISOSpeedLatitudeyyy" },
    { 34869, "ISOSpeedLatitudezzz" },
    { 34908, "FaxRecvParams" },
    { 34909, "FaxSubAddress" },
    { 34910, "FaxRecvTime" },
    { 34911, "FaxDCS" },
    { 34929, "FedexEDR" },
    { 36864, "ExifVersion" },
    { 36867, "DateTimeOriginal" },
    { 36868, "DateTimeDigitized" },
    { 37121, "ComponentsConfiguration" },
    { 37122, "CompressedBitsPerPixel" },
    { 37377, "ShutterSpeedValue" },
    { 37378, "ApertureValue" },
    { 37379, "BrightnessValue" },
    { 37380, "ExposureBiasValue" },
    { 37381, "MaxApertureValue" },
    { 37382, "SubjectDistance" },
    { 37383, "MeteringMode" },
    { 37384, "LightSource" },
    { 37385, "Flash" },
    { 37386, "FocalLength" },
    { 37387, "FlashEnergy" },
    { 37388, "SpatialFrequencyResponse" },
    { 37389, "Noise" },
    { 37390, "FocalPlaneXResolution" },
    { 37391, "FocalPlaneYResolution" },
    { 37392, "FocalPlaneResolutionUnit" },
    { 37393, "ImageNumber" },
    { 37394, "SecurityClassification" },
    { 37395, "ImageHistory" },
    { 37396, "SubjectArea" },
    { 37397, "ExposureIndex" },
    { 37398, "TIFFEPStandardID" },
    { 37399, "SensingMethod" },
    { 37439, "StoNits" },
    { 37500, "MakerNote" },
    { 37510, "UserComment" },
    { 37520, "SubSecTime" },
    { 37521, "SubSecTimeOriginal" },
    { 37522, "SubSecTimeDigitized" },
    { 37724, "ImageSourceData" },
    { 40091, "XPTitle" },
    { 40092, "XPComment" },
    { 40093, "XPAuthor" },
    { 40094, "XPKeywords" },
    { 40095, "XPSubject" },
    { 40960, "FlashpixVersion" },
    { 40961, "ColorSpace" },
    { 40962, "PixelXDimension" },
    { 40963, "PixelYDimension" },
    { 40964, "RelatedSoundFile" },
    { 40965, "InteroperabilityIFD" },
    { 41483, "FlashEnergy" },
    { 41484, "SpatialFrequencyResponse" },
    { 41486, "FocalPlaneXResolution" },
    { 41487, "FocalPlaneYResolution" },
    { 41488, "FocalPlaneResolutionUnit" },
    { 41492, "SubjectLocation" },
    { 41493, "ExposureIndex" },
    { 41495, "SensingMethod" },
    { 41728, "FileSource" },
    { 41729, "SceneType" },
    { 41730, "CFAPattern" },
    { 41985, "CustomRendered" },
    { 41986, "ExposureMode" },
    { 41987, "WhiteBalance" },
    { 41988, "DigitalZoomRatio" },
    { 41989, "FocalLengthIn35mmFilm" },
    { 41990, "SceneCaptureType" },
    { 41991, "GainControl" },
    { 41992, "Contrast" },
    { 41993, "Saturation" },
    { 41994, "Sharpness" },
    { 41995, "DeviceSettingDescription" },
    { 41996, "SubjectDistanceRange" },
    { 42016, "ImageUniqueID" },
    { 42032, "CameraOwnerName" },
    { 42033, "BodySerialNumber" },
    { 42034, "LensSpecification" },
    { 42035, "LensMake" },
    { 42036, "LensModel" },
    { 42037, "LensSerialNumber" },
    { 42240, "Gamma" },
    { 50341, "PrintIM" },
    { 50706, "DNGVersion" },
    { 50707, "DNGBackwardVersion" },
    { 50708, "UniqueCameraModel" },
    { 50709, "LocalizedCameraModel" },
    { 50710, "CFAPlaneColor" },
    { 50711, "CFALayout" },
    { 50712, "LinearizationTable" },
    { 50713, "BlackLevelRepeatDim" },
    { 50714, "BlackLevel" },
    { 50715, "BlackLevelDeltaH" },
    { 50716, "BlackLevelDeltaV" },
    { 50717, "WhiteLevel" },
    { 50718, "DefaultScale" },
    { 50719, "DefaultCropOrigin" },
    { 50720, "DefaultCropSize" },
    { 50721, "ColorMatrix1" },
    { 50722, "ColorMatrix2" },
    { 50723, "CameraCalibration1" },
    { 50724, "CameraCalibration2" },
    { 50725, "ReductionMatrix1" },
    { 50726, "ReductionMatrix2" },
    { 50727, "AnalogBalance" },
    { 50728, "AsShotNeutral" },
    { 50729, "AsShotWhiteXY" },
    { 50730, "BaselineExposure" },
    { 50731, "BaselineNoise" },
    { 50732, "BaselineSharpness" },
    { 50733, "BayerGreenSplit" },
    { 50734, "LinearResponseLimit" },
    { 50735, "CameraSerialNumber" },
    { 50736, "LensInfo" },
    { 50737, "ChromaBlurRadius" },
    { 50738, "AntiAliasStrength" },
    { 50739, "ShadowScale" },
    { 50740, "DNGPrivateData" },
    { 50741, "MakerNoteSafety" },
    { 50752, "RawImageSegmentation" },
    { 50778, "CalibrationIlluminant1" },
    { 50779, "CalibrationIlluminant2" },
    { 50780, "BestQualityScale" },
    { 50781, "RawDataUniqueID" },
    { 50827, "OriginalRawFileName" },
    { 50828, "OriginalRawFileData" },
    { 50829, "ActiveArea" },
    { 50830, "MaskedAreas" },
    { 50831, "AsShotICCProfile" },
    { 50832, "AsShotPreprofileMatrix" },
    { 50833, "CurrentICCProfile" },
    { 50834, "CurrentPreProfileMatrix" },
    { 50879, "ColorimetricReference" },
    { 50931, "CameraCalibrationSignature" },
    { 50932, "ProfileCalibrationSignature" },
    { 50933, "ExtraCameraProfiles" },
    { 50934, "AsShotProfileName" },
    { 50935, "NoiseReductionApplied" },
    { 50936, "ProfileName" },
    { 50937, "ProfileHueSatMapDims" },
    { 50938, "ProfileHueSatMapData1" },
    { 50939, "ProfileHueSatMapData2" },
    { 50940, "ProfileToneCurve" },
    { 50941, "ProfileEmbedPolicy" },
    { 50942, "ProfileCopyright" },
    { 50964, "ForwardMatrix1" },
    { 50965, "ForwardMatrix2" },
    { 50966, "PreviewApplicationName" },
    { 50967, "PreviewApplicationVersion" },
    { 50968, "PreviewSettingsName" },
    { 50969, "PreviewSettingsDigest" },
    { 50970, "PreviewColorSpace" },
    { 50971, "PreviewDateTime" },
    { 50972, "RawImageDigest" },
    { 50973, "OriginalRawFileDigest" },
    { 50974, "SubTileBlockSize" },
    { 50975, "RowInterleaveFactor" },
    { 50981, "ProfileLookTableDims" },
    { 50982, "ProfileLookTableData" },
    { 51008, "OpcodeList1" },
    { 51009, "OpcodeList2" },
    { 51022, "OpcodeList3" },
    { 51041, "NoiseProfile" },
    { 51043, "TimeCodes" },
    { 51044, "FrameRate" },
    { 51058, "TStop" },
    { 51071, "NuvraPrivateDirectory" },
    { 51081, "ReelName" },
    { 51089, "OriginalDefaultFinalSize" },
    { 51090, "OriginalBestQualityFinalSize" },
    { 51091, "OriginalDefaultCropSize" },
    { 51105, "CameraLabel" },
    { 51107, "ProfileHueSatMapEncoding" },
    { 51108, "ProfileLookTableEncoding" },
    { 51109, "BaselineExposureOffset" },
    { 51110, "DefaultBlackRender" },
    { 51111, "NewRawImageDigest" },
    { 51112, "RawToPreviewGain" },
    { 51113, "CacheBlob" },
    { 51114, "CacheVersion" },
    { 51125, "DefaultUserCrop" },
    { 65024, "KodakKDCPrivateIFD" },
    { 65535, "DCSHueShiftValues" },
};

// The position is the tag number, 0 to 31: GPSDateStamp stands at 29. A name put in or taken out
// anywhere but at the end would shift the meaning of every later tag.
constexpr const char* GpsTags[] = {
    "GPSVersionID",
    "GPSLatitudeRef",
    "GPSLatitude",
    "GPSLongitudeRef",
    "GPSLongitude",
    "GPSAltitudeRef",
    "GPSAltitude",
    "GPSTimeStamp",
    "GPSSatellites",
    "GPSStatus",
    "GPSMeasureMode",
    "GPSDOP",
    "GPSSpeedRef",
    "GPSSpeed",
    "GPSTrackRef",
    "GPSTrack",
    "GPSImgDirectionRef",
    "GPSImgDirection",
    "GPSMapDatum",
    "GPSDestLatitudeRef",
    "GPSDestLatitude",
    "GPSDestLongitudeRef",
    "GPSDestLongitude",
    "GPSDestBearingRef",
    "GPSDestBearing",
    "GPSDestDistanceRef",
    "GPSDestDistance",
    "GPSProcessingMethod",
    "GPSAreaInformation",
    "GPSDateStamp",
    "GPSDifferential",
    "GPSHPositioningError",
};

// Number of the first name below; the others follow without gaps, so LayerOpacity, the tenth, is
// 0xF00A.
constexpr unsigned FirstLayerTag = 0xF001;
// Covers 0xF001 to 0xF00D. New names belong at the end, with room for 18 before the range runs
// into FirstArtisticTag; past that, NuvraTagName would give the layer name, as it tests this range
// first.
constexpr const char* LayerTags[] = {
    "Description",
    "LayerName",
    "LayerID",
    "LayerOwnerId",
    "LayerType",
    "LayerState",
    "LayerLocks",
    "LayerBlendModeKey",
    "LayerBlendChannels",
    "LayerOpacity",
    "LayerBlendSourceRange",
    "LayerBlendDestinationRange",
    "LayerSelected",
};

constexpr unsigned FirstArtisticTag = 0xF020;
// Eleven names, 0xF020 to 0xF02A; ArtisticPaintColor, at index 7, is 0xF027.
constexpr const char* ArtisticTags[] = {
    "ArtisticBackType",
    "ArtisticTextureScale",
    "ArtisticTextureRough",
    "ArtisticColorOpacity",
    "ArtisticColorTrans",
    "ArtisticBackColor1",
    "ArtisticBackColor2",
    "ArtisticPaintColor",
    "ArtisticPaintBump",
    "ArtisticPaintDamp",
    "ArtisticTextureBump",
};

// City, dataset 90 of record 2, is 0x2005A, while 0x1005A is the character set of record 1. The
// names work in both directions, so spelling counts down to spaces and the apostrophe: a changed
// name makes WriteIPTC skip entries that still carry the old one. Names must also stay unique,
// because IptcDatasetId stops at the first row whose name matches.
constexpr NamedTag IptcDatasets[] = {
    { 0x10000, "ModelVersion" },
    { 0x10005, "Destination" },
    { 0x10014, "FileFormat" },
    { 0x10016, "FileFormatVersion" },
    { 0x1001E, "ServiceIdentifier" },
    { 0x10028, "EnvelopeNumber" },
    { 0x10032, "ProductID" },
    { 0x1003C, "EnvelopePriority" },
    { 0x10046, "DateSent" },
    { 0x10050, "TimeSent" },
    { 0x1005A, "CodeCharacterSet" },
    { 0x10064, "UNO" },
    { 0x10078, "ARMIdentifier" },
    { 0x1007A, "ARMVersion" },
    { 0x20000, "RecordVersion" },
    { 0x20003, "ObjectTypeReference" },
    { 0x20004, "ObjectAttributeReference" },
    { 0x20005, "ObjectName" },
    { 0x20007, "EditStatus" },
    { 0x20008, "EditorialUpdate" },
    { 0x2000A, "Urgency" },
    { 0x2000C, "SubjectReference" },
    { 0x2000F, "Category" },
    { 0x20014, "SupplementalCategory" },
    { 0x20016, "FixtureIdentifier" },
    { 0x20019, "Keywords" },
    { 0x2001A, "ContentLocationCode" },
    { 0x2001B, "ContentLocationName" },
    { 0x2001E, "ReleaseDate" },
    { 0x20023, "ReleaseTime" },
    { 0x20025, "ExpirationDate" },
    { 0x20026, "ExpirationTime" },
    { 0x20028, "SpecialInstructions" },
    { 0x2002A, "ActionAdvised" },
    { 0x20037, "DateCreated" },
    { 0x2003C, "TimeCreated" },
    { 0x2003E, "DigitalCreationDate" },
    { 0x2003F, "DigitalCreationTime" },
    { 0x20041, "OriginatingProgram" },
    { 0x20046, "ProgramVersion" },
    { 0x2004B, "ObjectCycle" },
    { 0x20050, "Creator" },
    { 0x20055, "Creator's jobtitle" },
    { 0x2005A, "City" },
    { 0x2005C, "SubLocation" },
    { 0x2005F, "ProvinceState" },
    { 0x20064, "Country code" },
    { 0x20065, "Country" },
    { 0x20067, "OriginalTransmissionReference" },
    { 0x20069, "Headline" },
    { 0x2006E, "Credit" },
    { 0x20073, "Source" },
    { 0x20074, "CopyrightNotice" },
    { 0x20076, "Contact" },
    { 0x20078, "Caption" },
    { 0x2007A, "Writer" },
    { 0x2007D, "RasterizedCaption" },
    { 0x20082, "ImageType" },
    { 0x20083, "ImageOrientation" },
    { 0x20087, "LanguageIdentifier" },
    { 0x20096, "AudioType" },
    { 0x20097, "AudioSamplingRate" },
    { 0x20098, "AudioSamplingResolution" },
    { 0x20099, "AudioDuration" },
    { 0x2009A, "AudioOutcue" },
    { 0x200C8, "ObjDataPreviewFileFormat" },
    { 0x200C9, "ObjDataPreviewFileFormatVer" },
    { 0x200CA, "ObjDataPreviewData" },
};

// Strictly ascending is required: two rows with one id fail just like two in the wrong order,
// since findName could only return the first of them.
template <std::size_t N> constexpr bool sortedById(const NamedTag (&table)[N])
{
    for (std::size_t i = 1; i < N; ++i)
        if (table[i - 1].id >= table[i].id)
            return false;
    return true;
}
// Breaks the build on a misplaced row, which would otherwise make findName miss names at run time.
// A further table meant for findName belongs in this line.
static_assert(sortedById(TiffTags) && sortedById(IptcDatasets));

template <std::size_t N> const char* findName(const NamedTag (&table)[N], unsigned id)
{
    // Finds the first row whose id is not below the one asked for, which holds only for a sorted
    // table.
    const auto it = std::lower_bound(
        std::begin(table), std::end(table), id, [](const NamedTag& row, unsigned key) { return row.id < key; });
    // The row found may be a larger neighbour: 260 lands on 262 and yields null. For an id past
    // the last row the end test has to come before the row is read.
    return it != std::end(table) && it->id == id ? it->name : nullptr;
}

unsigned long crcOf(const char* bytes, qsizetype size)
{
    // 0 is zlib's start value for a fresh checksum. The size is narrowed to zlib's uInt, which is
    // ample for names, and IptcDatasetId compares the bytes afterwards anyway.
    return crc32(0L, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size));
}

} // namespace

const char* TiffTagName(unsigned id)
{
    return findName(TiffTags, id);
}

const char* GpsTagName(unsigned id)
{
    // The id is unsigned, so one comparison bounds it, and a name appended for 32 would be found
    // without touching this line.
    return id < std::size(GpsTags) ? GpsTags[id] : nullptr;
}

// Tries the layer range, then the artistic one; null sends SetNuvraDescription on to the standard
// TIFF names.
const char* NuvraTagName(unsigned id)
{
    // 0xF00A - 0xF001 gives index 9, LayerOpacity. The first test keeps the unsigned subtraction
    // from wrapping around for smaller ids.
    if (id >= FirstLayerTag && id - FirstLayerTag < std::size(LayerTags))
        return LayerTags[id - FirstLayerTag];
    if (id >= FirstArtisticTag && id - FirstArtisticTag < std::size(ArtisticTags))
        return ArtisticTags[id - FirstArtisticTag];
    return nullptr;
}

// Takes the combined id, not the bare dataset number: 90 alone finds nothing, since the smallest
// key is 0x10000.
const char* IptcDatasetName(unsigned id)
{
    return findName(IptcDatasets, id);
}

// Names are found by the CRC-32 of their bytes, then confirmed, instead of comparing every name.
bool IptcDatasetId(const QByteArray& name, unsigned& id)
{
    // The checksum to search by, and the row that supplies both the name to confirm and the id to
    // return.
    struct Keyed
    {
        unsigned long crc;
        const NamedTag* row;
    };
    // Built by the first call and kept for later ones; the language runs this initialization once
    // even when threads arrive together. Nothing changes the index afterwards, so searching it
    // needs no lock.
    static const std::vector<Keyed> byCrc = [] {
        std::vector<Keyed> keyed;
        // The row has to be a reference: the address stored below must be that of the table row,
        // and a copy would be gone after each turn.
        for (const NamedTag& row : IptcDatasets) {
            // Left out so that WriteIPTC's loop cannot emit the character set dataset, which it
            // writes itself, ahead of the entries and only for UTF-8. Reading still gets the name,
            // as IptcDatasetName uses the full table.
            if (qstrcmp(row.name, "CodeCharacterSet") == 0)
                continue;
            keyed.push_back({ crcOf(row.name, qstrlen(row.name)), &row });
        }
        // The table is ordered by id, which says nothing about checksums; the search below relies
        // on this same key and direction.
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.crc < b.crc; });
        return keyed;
    }();
    const unsigned long crc = crcOf(name.constData(), name.size());
    auto it = std::lower_bound(
        byCrc.begin(), byCrc.end(), crc, [](const Keyed& k, unsigned long key) { return k.crc < key; });
    // Different names can share a CRC-32, so the loop goes through all entries with an equal
    // checksum instead of settling for the first; with none, it ends before its first turn.
    for (; it != byCrc.end() && it->crc == crc; ++it) {
        // Compares bytes, so case counts: "city" does not match City.
        if (name == it->row->name) {
            // The only place id is written; on false the caller's value stays as it was, such as
            // the 0 set in WriteIPTC.
            id = it->row->id;
            return true;
        }
    }
    return false;
}

// Stands in for names missing from the tables: 0x20001 becomes "Unknown (131073)", in decimal.
// IptcDatasetId finds no row for such a name, so WriteIPTC would leave the entry out.
QByteArray FallbackTagName(const QVariant& id)
{
    bool ok = false;
    const unsigned number = id.toUInt(&ok);
    // An id that does not convert to a number gives empty brackets; without the check it would
    // read as 0, a real tag number among the GPS tags.
    return "Unknown (" + (ok ? QByteArray::number(number) : QByteArray()) + ")";
}

// Bytes after the first zero are dropped, whatever they hold: 61 62 00 63 becomes "ab". A zero in
// front gives an empty result, and without a zero the bytes come back whole.
QByteArray UpToZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf(char(0));
    return zero < 0 ? bytes : bytes.left(zero);
}

// Decides the encoding by trial: valid UTF-8 is taken as such, the rest is read as Latin-1. So 63
// 61 66 C3 A9 and 63 61 66 E9 both give "café", the second because E9 opens a sequence that never
// completes. Plain ASCII reads the same either way.
QString LocalText(const QByteArray& bytes)
{
    // Cut first, so that leftover bytes behind the zero cannot make the UTF-8 attempt fail.
    const QByteArray text = UpToZero(bytes);
    // Stateless makes an incomplete sequence at the end an error; otherwise the decoder would hold
    // it back for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The QString type is needed: the call returns a lazy object, and decoding happens in its
    // conversion. With auto, hasError would be asked before any byte was looked at.
    QString decoded = utf8(text);
    if (!utf8.hasError())
        return decoded;
    // Latin-1 has a character for each byte value, so this step cannot fail.
    return QString::fromLatin1(text);
}

} // namespace Nuvra::Document::FileFormat
