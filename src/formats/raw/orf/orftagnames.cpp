// The names of the Olympus maker note's entries: one table per directory, sorted by tag, and the
// fallback "Unknown (<decimal tag>)" for every number a table does not list.

#include "formats/raw/orf/orffilestruct.h"

#include <algorithm>
#include <iterator>

namespace Nuvra::Document::FileFormat {

namespace {

// One row of a name table. A tag has a meaning only together with its table: 0x0101 is
// "SerialNumber" in equipmentTable, "PreviewImageStart" in cameraSettingsTable and
// "RawDevWhiteBalance" in rawDevelopment2Table.
struct TagName
{
    // The search key. Rows must ascend by it within a table, because lookUp halves the range
    // instead of scanning it.
    unsigned tag;
    // Not unique within a table: the main table gives "SerialNumber" to both 0x0404 and 0x101A, so
    // a node cannot be traced back to its tag by name alone.
    const char* name;
};

// clang-format off
const TagName makerNoteTable[] = {
    { 0x0000, "MakerNoteVersion" },
    { 0x0001, "MinoltaCameraSettingsOld" },
    { 0x0003, "MinoltaCameraSettings" },
    { 0x0040, "CompressedImageSize" },
    { 0x0081, "PreviewImageData" },
    { 0x0088, "PreviewImageStart" },
    { 0x0089, "PreviewImageLength" },
    { 0x0100, "ThumbnailImage" },
    { 0x0104, "BodyFirmwareVersion" },
    { 0x0200, "SpecialMode" },
    { 0x0201, "Quality" },
    { 0x0202, "Macro" },
    { 0x0203, "BWMode" },
    { 0x0204, "DigitalZoom" },
    { 0x0205, "FocalPlaneDiagonal" },
    { 0x0206, "LensDistortionParams" },
    { 0x0207, "CameraType" },
    { 0x0208, "TextInfo" },
    { 0x0209, "CameraID" },
    { 0x020B, "EpsonImageWidth" },
    { 0x020C, "EpsonImageHeight" },
    { 0x020D, "EpsonSoftware" },
    { 0x0280, "PreviewImage" },
    { 0x0300, "PreCaptureFrames" },
    { 0x0301, "WhiteBoard" },
    { 0x0302, "OneTouchWB" },
    { 0x0303, "WhiteBalanceBracket" },
    { 0x0304, "WhiteBalanceBias" },
    { 0x0403, "SceneMode" },
    { 0x0404, "SerialNumber" },
    { 0x0405, "Firmware" },
    { 0x0E00, "PrintIM" },
    { 0x0F00, "DataDump" },
    { 0x0F01, "DataDump2" },
    { 0x0F04, "ZoomedPreviewStart" },
    { 0x0F05, "ZoomedPreviewLength" },
    { 0x0F06, "ZoomedPreviewSize" },
    { 0x1000, "ShutterSpeedValue" },
    { 0x1001, "ISOValue" },
    { 0x1002, "ApertureValue" },
    { 0x1003, "BrightnessValue" },
    { 0x1004, "FlashMode" },
    { 0x1005, "FlashDevice" },
    { 0x1006, "ExposureCompensation" },
    { 0x1007, "SensorTemperature" },
    { 0x1008, "LensTemperature" },
    { 0x1009, "LightCondition" },
    { 0x100A, "FocusRange" },
    { 0x100B, "FocusMode" },
    { 0x100C, "ManualFocusDistance" },
    { 0x100D, "ZoomStepCount" },
    { 0x100E, "FocusStepCount" },
    { 0x100F, "Sharpness" },
    { 0x1010, "FlashChargeLevel" },
    { 0x1011, "ColorMatrix" },
    { 0x1012, "BlackLevel" },
    { 0x1013, "ColorTemperatureBG" },
    { 0x1014, "ColorTemperatureRG" },
    { 0x1015, "WBMode" },
    { 0x1017, "RedBalance" },
    { 0x1018, "BlueBalance" },
    { 0x1019, "ColorMatrixNumber" },
    { 0x101A, "SerialNumber" },
    { 0x101B, "ExternalFlashAE1_0" },
    { 0x101C, "ExternalFlashAE2_0" },
    { 0x101D, "InternalFlashAE1_0" },
    { 0x101E, "InternalFlashAE2_0" },
    { 0x101F, "ExternalFlashAE1" },
    { 0x1020, "ExternalFlashAE2" },
    { 0x1021, "InternalFlashAE1" },
    { 0x1022, "InternalFlashAE2" },
    { 0x1023, "FlashExposureComp" },
    { 0x1024, "InternalFlashTable" },
    { 0x1025, "ExternalFlashGValue" },
    { 0x1026, "ExternalFlashBounce" },
    { 0x1027, "ExternalFlashZoom" },
    { 0x1028, "ExternalFlashMode" },
    { 0x1029, "Contrast" },
    { 0x102A, "SharpnessFactor" },
    { 0x102B, "ColorControl" },
    { 0x102C, "ValidBits" },
    { 0x102D, "CoringFilter" },
    { 0x102E, "OlympusImageWidth" },
    { 0x102F, "OlympusImageHeight" },
    { 0x1030, "SceneDetect" },
    { 0x1031, "SceneArea" },
    { 0x1033, "SceneDetectData" },
    { 0x1034, "CompressionRatio" },
    { 0x1035, "PreviewImageValid" },
    { 0x1036, "PreviewImageStart" },
    { 0x1037, "PreviewImageLength" },
    { 0x1038, "AFResult" },
    { 0x1039, "CCDScanMode" },
    { 0x103A, "NoiseReduction" },
    { 0x103B, "FocusStepInfinity" },
    { 0x103C, "FocusStepNear" },
    { 0x103D, "LightValueCenter" },
    { 0x103E, "LightValuePeriphery" },
    { 0x103F, "FieldCount" },
    { 0x2010, "EquipmentIFD" },
    { 0x2020, "CameraSettingsIFD" },
    { 0x2030, "RawDevelopmentIFD" },
    { 0x2031, "RawDev2IFD" },
    { 0x2040, "ImageProcessingIFD" },
    { 0x2050, "FocusInfoIFD" },
    { 0x2100, "Olympus2100IFD" },
    { 0x2200, "Olympus2200IFD" },
    { 0x2300, "Olympus2300IFD" },
    { 0x2400, "Olympus2400IFD" },
    { 0x2500, "Olympus2500IFD" },
    { 0x2600, "Olympus2600IFD" },
    { 0x2700, "Olympus2700IFD" },
    { 0x2800, "Olympus2800IFD" },
    { 0x2900, "Olympus2900IFD" },
    { 0x3000, "RawInfoIFD" },
    { 0x4000, "MainInfoIFD" },
    { 0x5000, "UnknownInfoIFD" },
};

// Reuses numbers of the main table with other meanings: 0x1000 is "FlashType" here and
// "ShutterSpeedValue" there. The numbering has gaps, and a tag in one, such as 0x0209, becomes
// "Unknown (521)".
const TagName equipmentTable[] = {
    { 0x0000, "EquipmentVersion" },
    { 0x0100, "CameraType2" },
    { 0x0101, "SerialNumber" },
    { 0x0102, "InternalSerialNumber" },
    { 0x0103, "FocalPlaneDiagonal" },
    { 0x0104, "BodyFirmwareVersion" },
    { 0x0201, "LensType" },
    { 0x0202, "LensSerialNumber" },
    { 0x0203, "LensModel" },
    { 0x0204, "LensFirmwareVersion" },
    { 0x0205, "MaxApertureAtMinFocal" },
    { 0x0206, "MaxApertureAtMaxFocal" },
    { 0x0207, "MinFocalLength" },
    { 0x0208, "MaxFocalLength" },
    { 0x020A, "MaxApertureAtCurrentFocal" },
    { 0x020B, "LensProperties" },
    { 0x0301, "Extender" },
    { 0x0302, "ExtenderSerialNumber" },
    { 0x0303, "ExtenderModel" },
    { 0x0304, "ExtenderFirmwareVersion" },
    { 0x1000, "FlashType" },
    { 0x1001, "FlashModel" },
    { 0x1002, "FlashFirmwareVersion" },
    { 0x1003, "FlashSerialNumber" },
};

// Some names also occur in the main table under another number: "SceneMode" is 0x0509 here and
// 0x0403 there, while 0x0403 here is "FlashRemoteControl". Gaps such as 0x0306, 0x0402 and 0x0508
// have no name, so 0x0508 is shown as "Unknown (1288)".
const TagName cameraSettingsTable[] = {
    { 0x0000, "CameraSettingsVersion" },
    { 0x0100, "PreviewImageValid" },
    { 0x0101, "PreviewImageStart" },
    { 0x0102, "PreviewImageLength" },
    { 0x0200, "ExposureMode" },
    { 0x0201, "AELock" },
    { 0x0202, "MeteringMode" },
    { 0x0203, "ExposureShift" },
    { 0x0300, "MacroMode" },
    { 0x0301, "FocusMode" },
    { 0x0302, "FocusProcess" },
    { 0x0303, "AFSearch" },
    { 0x0304, "AFAreas" },
    { 0x0305, "AFPointSelected" },
    { 0x0307, "AFFineTuneAdj" },
    { 0x0400, "FlashMode" },
    { 0x0401, "FlashExposureComp" },
    { 0x0403, "FlashRemoteControl" },
    { 0x0404, "FlashControlMode" },
    { 0x0405, "FlashIntensity" },
    { 0x0406, "ManualFlashStrength" },
    { 0x0500, "WhiteBalance2" },
    { 0x0501, "WhiteBalanceTemperature" },
    { 0x0502, "WhiteBalanceBracket" },
    { 0x0503, "CustomSaturation" },
    { 0x0504, "ModifiedSaturation" },
    { 0x0505, "ContrastSetting" },
    { 0x0506, "SharpnessSetting" },
    { 0x0507, "ColorSpace" },
    { 0x0509, "SceneMode" },
    { 0x050A, "NoiseReduction" },
    { 0x050B, "DistortionCorrection" },
    { 0x050C, "ShadingCompensation" },
    { 0x050D, "CompressionFactor" },
    { 0x050F, "Gradation" },
    { 0x0520, "PictureMode" },
    { 0x0521, "PictureModeSaturation" },
    { 0x0522, "PictureModeHue" },
    { 0x0523, "PictureModeContrast" },
    { 0x0524, "PictureModeSharpness" },
    { 0x0525, "PictureModeBWFilter" },
    { 0x0526, "PictureModeTone" },
    { 0x0527, "NoiseFilter" },
    { 0x0529, "ArtFilter" },
    { 0x052C, "MagicFilter" },
    { 0x0600, "DriveMode" },
    { 0x0601, "PanoramaMode" },
    { 0x0603, "ImageQuality2" },
    { 0x0604, "ImageStabilization" },
    { 0x0900, "ManometerPressure" },
    { 0x0901, "ManometerReading" },
    { 0x0902, "ExtendedWBDetect" },
    { 0x0903, "LevelGaugeRoll" },
    { 0x0904, "LevelGaugePitch" },
};

// Apart from the version at 0x0000 the numbers run unbroken from 0x0100 to 0x010C. The next one,
// 0x010D, lies past the last row and becomes "Unknown (269)", although rawDevelopment2Table does
// list it.
const TagName rawDevelopmentTable[] = {
    { 0x0000, "RawDevVersion" },
    { 0x0100, "RawDevExposureBiasValue" },
    { 0x0101, "RawDevWhiteBalanceValue" },
    { 0x0102, "RawDevWBFineAdjustment" },
    { 0x0103, "RawDevGrayPoint" },
    { 0x0104, "RawDevSaturationEmphasis" },
    { 0x0105, "RawDevMemoryColorEmphasis" },
    { 0x0106, "RawDevContrastValue" },
    { 0x0107, "RawDevSharpnessValue" },
    { 0x0108, "RawDevColorSpace" },
    { 0x0109, "RawDevEngine" },
    { 0x010A, "RawDevNoiseReduction" },
    { 0x010B, "RawDevEditStatus" },
    { 0x010C, "RawDevSettings" },
};

// Cannot be merged with rawDevelopmentTable, although many names are the same, because the numbers
// are shifted. "RawDevWhiteBalanceValue" is 0x0102 here and 0x0101 there, and 0x0109 means
// "RawDevColorSpace" here but "RawDevEngine" there. A few rows, such as 0x0100 and 0x010A, do
// agree.
const TagName rawDevelopment2Table[] = {
    { 0x0000, "RawDevVersion" },
    { 0x0100, "RawDevExposureBiasValue" },
    { 0x0101, "RawDevWhiteBalance" },
    { 0x0102, "RawDevWhiteBalanceValue" },
    { 0x0103, "RawDevWBFineAdjustment" },
    { 0x0104, "RawDevGrayPoint" },
    { 0x0105, "RawDevContrastValue" },
    { 0x0106, "RawDevSharpnessValue" },
    { 0x0107, "RawDevSaturationEmphasis" },
    { 0x0108, "RawDevMemoryColorEmphasis" },
    { 0x0109, "RawDevColorSpace" },
    { 0x010A, "RawDevNoiseReduction" },
    { 0x010B, "RawDevEngine" },
    { 0x010C, "RawDevPictureMode" },
    { 0x010D, "RawDevPMSaturation" },
    { 0x010E, "RawDevPMContrast" },
    { 0x010F, "RawDevPMSharpness" },
    { 0x0110, "RawDevPM_BWFilter" },
    { 0x0111, "RawDevPMPictureTone" },
    { 0x0112, "RawDevGradation" },
    { 0x0113, "RawDevSaturation3" },
    { 0x0119, "RawDevAutoGradation" },
    { 0x0120, "RawDevPMNoiseFilter" },
};

// The green level for a colour temperature sits 0x11 above its red and blue levels: 3000K is
// 0x0102 and 0x0113, 7500K is 0x010D and 0x011E. The rows without a temperature break this
// pattern, with "WB_RBLevels" at 0x0100 and "WB_GLevel" at 0x011F.
const TagName imageProcessingTable[] = {
    { 0x0000, "ImageProcessingVersion" },
    { 0x0100, "WB_RBLevels" },
    { 0x0102, "WB_RBLevels3000K" },
    { 0x0103, "WB_RBLevels3300K" },
    { 0x0104, "WB_RBLevels3600K" },
    { 0x0105, "WB_RBLevels3900K" },
    { 0x0106, "WB_RBLevels4000K" },
    { 0x0107, "WB_RBLevels4300K" },
    { 0x0108, "WB_RBLevels4500K" },
    { 0x0109, "WB_RBLevels4800K" },
    { 0x010A, "WB_RBLevels5300K" },
    { 0x010B, "WB_RBLevels6000K" },
    { 0x010C, "WB_RBLevels6600K" },
    { 0x010D, "WB_RBLevels7500K" },
    { 0x010E, "WB_RBLevelsCWB1" },
    { 0x010F, "WB_RBLevelsCWB2" },
    { 0x0110, "WB_RBLevelsCWB3" },
    { 0x0111, "WB_RBLevelsCWB4" },
    { 0x0113, "WB_GLevel3000K" },
    { 0x0114, "WB_GLevel3300K" },
    { 0x0115, "WB_GLevel3600K" },
    { 0x0116, "WB_GLevel3900K" },
    { 0x0117, "WB_GLevel4000K" },
    { 0x0118, "WB_GLevel4300K" },
    { 0x0119, "WB_GLevel4500K" },
    { 0x011A, "WB_GLevel4800K" },
    { 0x011B, "WB_GLevel5300K" },
    { 0x011C, "WB_GLevel6000K" },
    { 0x011D, "WB_GLevel6600K" },
    { 0x011E, "WB_GLevel7500K" },
    { 0x011F, "WB_GLevel" },
    { 0x0200, "ColorMatrix" },
    { 0x0300, "Enhancer" },
    { 0x0301, "EnhancerValues" },
    { 0x0310, "CoringFilter" },
    { 0x0311, "CoringValues" },
    { 0x0600, "BlackLevel2" },
    { 0x0610, "GainBase" },
    { 0x0611, "ValidBits" },
    { 0x0612, "CropLeft" },
    { 0x0613, "CropTop" },
    { 0x0614, "CropWidth" },
    { 0x0615, "CropHeight" },
    { 0x1010, "NoiseReduction2" },
    { 0x1011, "DistortionCorrection2" },
    { 0x1012, "ShadingCompensation2" },
    { 0x101C, "MultipleExposureMode" },
    { 0x1103, "UnknownBlock" },
    { 0x1112, "AspectRatio" },
    { 0x1113, "AspectFrame" },
    { 0x1200, "FaceDetect" },
    { 0x1201, "FaceDetectArea" },
};

// The tags are hexadecimal, so 0x0209 and 0x0210 are not neighbours: six unlisted numbers lie
// between them, and 0x020A becomes "Unknown (522)". "SceneDetect" is 0x0210 here but 0x1030 in the
// main table.
const TagName focusInfoTable[] = {
    { 0x0000, "FocusInfoVersion" },
    { 0x0209, "AutoFocus" },
    { 0x0210, "SceneDetect" },
    { 0x0211, "SceneArea" },
    { 0x0212, "SceneDetectData" },
    { 0x0300, "ZoomStepCount" },
    { 0x0301, "FocusStepCount" },
    { 0x0303, "FocusStepInfinity" },
    { 0x0304, "FocusStepNear" },
    { 0x0305, "FocusDistance" },
    { 0x0308, "AFPoint" },
    { 0x1201, "ExternalFlash" },
    { 0x1203, "ExternalFlashGuideNumber" },
    { 0x1204, "ExternalFlashBounce" },
    { 0x1205, "ExternalFlashZoom" },
    { 0x1208, "InternalFlash" },
    { 0x1209, "ManualFlash" },
    { 0x1500, "SensorTemperature" },
    { 0x1600, "ImageStabilization" },
};

// Overlaps imageProcessingTable without matching it. The crop tags 0x0612 to 0x0615 have the same
// names in both, but 0x0611 is "ValidPixelDepth" here and "ValidBits" there, and 0x1010 is
// "SaturationSetting" here and "NoiseReduction2" there. A row copied from one table to the other
// therefore needs its name checked.
const TagName rawInfoTable[] = {
    { 0x0000, "RawInfoVersion" },
    { 0x0100, "WB_RBLevelsUsed" },
    { 0x0110, "WB_RBLevelsAuto" },
    { 0x0120, "WB_RBLevelsShade" },
    { 0x0121, "WB_RBLevelsCloudy" },
    { 0x0122, "WB_RBLevelsFineWeather" },
    { 0x0123, "WB_RBLevelsTungsten" },
    { 0x0124, "WB_RBLevelsEveningSunlight" },
    { 0x0130, "WB_RBLevelsDaylightFluor" },
    { 0x0131, "WB_RBLevelsDayWhiteFluor" },
    { 0x0132, "WB_RBLevelsCoolWhiteFluor" },
    { 0x0133, "WB_RBLevelsWhiteFluorescent" },
    { 0x0200, "ColorMatrix2" },
    { 0x0310, "CoringFilter" },
    { 0x0311, "CoringValues" },
    { 0x0600, "BlackLevel2" },
    { 0x0601, "YCbCrCoefficients" },
    { 0x0611, "ValidPixelDepth" },
    { 0x0612, "CropLeft" },
    { 0x0613, "CropTop" },
    { 0x0614, "CropWidth" },
    { 0x0615, "CropHeight" },
    { 0x1000, "LightSource" },
    { 0x1001, "WhiteBalanceComp" },
    { 0x1010, "SaturationSetting" },
    { 0x1011, "HueSetting" },
    { 0x1012, "ContrastSetting" },
    { 0x1013, "SharpnessSetting" },
    { 0x2000, "CMExposureCompensation" },
    { 0x2001, "CMWhiteBalance" },
    { 0x2002, "CMWhiteBalanceComp" },
    { 0x2010, "CMWhiteBalanceGrayPoint" },
    { 0x2020, "CMSaturation" },
    { 0x2021, "CMHue" },
    { 0x2022, "CMContrast" },
    { 0x2023, "CMSharpness" },
};
// clang-format on

template <std::size_t N> const char* lookUp(const TagName (&table)[N], unsigned tag)
{
    // The row count N is deduced from the array, so a table can grow or shrink without a separate
    // length to update. One past the last row marks the end of the search.
    const TagName* end = table + N;
    // Finds the first row whose tag is not below the wanted one, which works only on rows in
    // ascending order. With a row out of place, the search could step past a tag that is listed.
    const TagName* found
        = std::lower_bound(table, end, tag, [](const TagName& entry, unsigned key) { return entry.tag < key; });
    // The end test has to come first, because there is no row to read at end. In
    // rawDevelopmentTable 0x010D runs off the end; in equipmentTable 0x0209 stops at the row for
    // 0x020A, whose tag differs. Both give nullptr.
    return found != end && found->tag == tag ? found->name : nullptr;
}

// Writes the name into the node itself, replacing the one it had. The reference to const covers
// only the PDataNode handle, not the node reached through the arrow.
template <std::size_t N> void name(const TagName (&table)[N], const PDataNode& node)
{
    // The tag is taken from the node's "Id" attribute, so that has to be set before naming;
    // ReadMakerNote calls GetTiffTag first for this reason.
    const unsigned tag = node.GetAttribute("Id").toUInt();
    // The fallback prints the tag in decimal while the tables are in hexadecimal: 0x2101 in the
    // main directory becomes "Unknown (8449)". readSubDirectory builds the same text for its
    // entries, so a change of wording has to be made in both places.
    if (const char* listed = lookUp(table, tag))
        node->name = listed;
    else
        node->name = "Unknown (" + QByteArray::number(tag) + ")";
}

} // namespace

// Lets a caller choose the table at run time, as readSubDirectory does with the Directory value of
// a SubDirectories row. It returns nullptr for an unlisted tag and leaves the fallback text to the
// caller. The result points to a string literal, so it stays valid for the whole run and must not
// be freed.
const char* OrfFileStruct::tagName(Directory directory, unsigned tag)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a Directory value added without a case.
    switch (directory) {
    // readSubDirectory does not come through here, since SubDirectories has no row for Main;
    // ReadMakerNote names the main entries with SetMakerNoteDescription, which reads the same
    // table.
    case Directory::Main:
        return lookUp(makerNoteTable, tag);
    case Directory::Equipment:
        return lookUp(equipmentTable, tag);
    case Directory::CameraSettings:
        return lookUp(cameraSettingsTable, tag);
    case Directory::RawDevelopment:
        return lookUp(rawDevelopmentTable, tag);
    case Directory::RawDevelopment2:
        return lookUp(rawDevelopment2Table, tag);
    case Directory::ImageProcessing:
        return lookUp(imageProcessingTable, tag);
    case Directory::FocusInfo:
        return lookUp(focusInfoTable, tag);
    case Directory::RawInfo:
        return lookUp(rawInfoTable, tag);
    }
    // Reached only by a value that none of the cases names. The caller sees the same result as for
    // an unlisted tag and falls back in the same way.
    return nullptr;
}

// ReadMakerNote calls this for each main entry before it looks for a sub-directory. The node comes
// in by value, yet the caller goes on to add its own copy, so the name has to be written through
// the handle and not to the handle.
void OrfFileStruct::SetMakerNoteDescription(PDataNode node)
{
    name(makerNoteTable, node);
}

// Unlike tagName, this and the setters below also write the "Unknown" fallback, so the node ends
// up with a name either way.
void OrfFileStruct::SetEquipmentDescription(PDataNode node)
{
    name(equipmentTable, node);
}

// Reads the same table as the CameraSettings case of tagName, so a row added there shows up on
// both paths.
void OrfFileStruct::SetCameraSettingsDescription(PDataNode node)
{
    name(cameraSettingsTable, node);
}

// Only for entries of the directory at 0x2030. Those of 0x2031 need the next setter, or 0x0101
// would be named "RawDevWhiteBalanceValue" instead of "RawDevWhiteBalance".
void OrfFileStruct::SetRawDevelopmentDescription(PDataNode node)
{
    name(rawDevelopmentTable, node);
}

void OrfFileStruct::SetRawDevelopment2Description(PDataNode node)
{
    name(rawDevelopment2Table, node);
}

// The node does not record which directory it came from, at least not for this call: the choice of
// setter alone decides that 0x0200 is "ColorMatrix" and not "ColorMatrix2".
void OrfFileStruct::SetImageProcessingDescription(PDataNode node)
{
    name(imageProcessingTable, node);
}

// For a node whose "Id" is 0x0300 this gives "ZoomStepCount"; the main table would give
// "PreCaptureFrames".
void OrfFileStruct::SetFocusInfoDescription(PDataNode node)
{
    name(focusInfoTable, node);
}

// Tag 0x0610 is listed for image processing but not here, so this setter names it "Unknown
// (1552)".
void OrfFileStruct::SetRawInfoDescription(PDataNode node)
{
    name(rawInfoTable, node);
}

} // namespace Nuvra::Document::FileFormat
