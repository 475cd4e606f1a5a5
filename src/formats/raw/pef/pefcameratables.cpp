// Per-camera and per-lens tables of the Pentax reader.
//
// Cameras are keyed twice: by the maker note's model id and by the zlib crc32 of the model text.
// Colour matrices (XYZ to camera, first under standard illuminant A, second under D65, in
// ten-thousandths): from Debian's rawtherapee-data 5.9 (GPL-3+), the dual-illuminant DCP profiles
// in /usr/share/rawtherapee/dcpprofiles where the camera has one with two matrices, otherwise the
// single "dcraw_matrix" of /usr/share/rawtherapee/camconst.json for both illuminants; cameras
// neither lists keep the default matrix. Lens records (shortest and longest focal length, f-number
// at each): read from the lens names of the Pentax lens-type table of Debian's
// libimage-exiftool-perl 12.57 (Image/ExifTool/Pentax.pm, GPL-1+ or Artistic), the first name of
// each id that states its focal lengths and apertures. Model ids and names come from the same
// module's model table.

#include "formats/raw/pef/peffilestruct.h"

#include <algorithm>
#include <array>

namespace Nuvra::Document::FileFormat {

namespace {

struct TagName
{
    unsigned id;
    const char* name;
};

constexpr TagName PentaxTags[] = {
    { 0x0000, "PentaxVersion" },
    { 0x0001, "PentaxModelType" },
    { 0x0002, "PreviewImageSize" },
    { 0x0003, "PreviewImageLength" },
    { 0x0004, "PreviewImageStart" },
    { 0x0005, "ModelID" },
    { 0x0006, "Date" },
    { 0x0007, "Time" },
    { 0x0008, "Quality" },
    { 0x0009, "PentaxImageSize" },
    { 0x000B, "PictureMode" },
    { 0x000C, "FlashMode" },
    { 0x000D, "FocusMode" },
    { 0x000E, "AFPointSelected" },
    { 0x000F, "AFPointsInFocus" },
    { 0x0010, "FocusPosition" },
    { 0x0012, "ExposureTime" },
    { 0x0013, "FNumber" },
    { 0x0014, "ISO" },
    { 0x0015, "LightReading" },
    { 0x0016, "ExposureCompensation" },
    { 0x0017, "MeteringMode" },
    { 0x0018, "AutoBracketing" },
    { 0x0019, "WhiteBalance" },
    { 0x001A, "WhiteBalanceMode" },
    { 0x001B, "BlueBalance" },
    { 0x001C, "RedBalance" },
    { 0x001D, "FocalLength" },
    { 0x001E, "DigitalZoom" },
    { 0x001F, "Saturation" },
    { 0x0020, "Contrast" },
    { 0x0021, "Sharpness" },
    { 0x0022, "WorldTimeLocation" },
    { 0x0023, "HometownCity" },
    { 0x0024, "DestinationCity" },
    { 0x0025, "HometownDST" },
    { 0x0026, "DestinationDST" },
    { 0x0027, "DSPFirmwareVersion" },
    { 0x0028, "CPUFirmwareVersion" },
    { 0x0029, "FrameNumber" },
    { 0x002D, "EffectiveLV" },
    { 0x0032, "ImageEditing" },
    { 0x0033, "PictureMode" },
    { 0x0034, "DriveMode" },
    { 0x0035, "SensorSize" },
    { 0x0037, "ColorSpace" },
    { 0x0038, "ImageAreaOffset" },
    { 0x0039, "RawImageSize" },
    { 0x003C, "AFPointsInFocus" },
    { 0x003E, "PreviewImageBorders" },
    { 0x003F, "LensType" },
    { 0x0040, "SensitivityAdjust" },
    { 0x0041, "ImageEditCount" },
    { 0x0047, "CameraTemperature" },
    { 0x0048, "AELock" },
    { 0x0049, "NoiseReduction" },
    { 0x004D, "FlashExposureComp" },
    { 0x004F, "ImageTone" },
    { 0x0050, "ColorTemperature" },
    { 0x005C, "ShakeReductionInfo" },
    { 0x005D, "ShutterCount" },
    { 0x0060, "FaceInfo" },
    { 0x0067, "Hue" },
    { 0x0068, "AWBInfo" },
    { 0x0069, "DynamicRangeExpansion" },
    { 0x006B, "TimeInfo" },
    { 0x006C, "HighLowKeyAdj" },
    { 0x006D, "ContrastHighlight" },
    { 0x006E, "ContrastShadow" },
    { 0x006F, "ContrastHighlightShadowAdj" },
    { 0x0070, "FineSharpness" },
    { 0x0071, "HighISONoiseReduction" },
    { 0x0072, "AFAdjustment" },
    { 0x0073, "MonochromeFilterEffect" },
    { 0x0074, "MonochromeToning" },
    { 0x0076, "FaceDetect" },
    { 0x0077, "FaceDetectFrameSize" },
    { 0x0079, "ShadowCompensation" },
    { 0x007A, "ISOAutoParameters" },
    { 0x007B, "CrossProcess" },
    { 0x007D, "LensCorr" },
    { 0x007F, "BleachBypassToning" },
    { 0x0200, "BlackLevel" },
    { 0x0201, "WhitePoint" },
    { 0x0203, "ColorMatrixA" },
    { 0x0204, "ColorMatrixB" },
    { 0x0205, "CameraSettings" },
    { 0x0206, "AEInfo" },
    { 0x0207, "LensInfo" },
    { 0x0208, "FlashInfo" },
    { 0x0209, "AEMeteringSegments" },
    { 0x020A, "FlashMeteringSegments" },
    { 0x020B, "SlaveFlashMeteringSegments" },
    { 0x020D, "WB_RGGBLevelsDaylight" },
    { 0x020E, "WB_RGGBLevelsShade" },
    { 0x020F, "WB_RGGBLevelsCloudy" },
    { 0x0210, "WB_RGGBLevelsTungsten" },
    { 0x0211, "WB_RGGBLevelsFluorescentD" },
    { 0x0212, "WB_RGGBLevelsFluorescentN" },
    { 0x0213, "WB_RGGBLevelsFluorescentW" },
    { 0x0214, "WB_RGGBLevelsFlash" },
    { 0x0215, "CameraInfo" },
    { 0x0216, "BatteryInfo" },
    { 0x021B, "SaturationInfo" },
    { 0x021F, "AFInfo" },
    { 0x0220, "HuffmanTable" },
    { 0x0222, "ColorInfo" },
    { 0x0224, "EVStepInfo" },
    { 0x0226, "ShotInfo" },
    { 0x0229, "SerialNumber" },
    { 0x022A, "FilterInfo" },
    { 0x022B, "LevelInfo" },
    { 0x022E, "Artist" },
    { 0x022F, "Copyright" },
    { 0x0230, "FirmwareVersion" },
    { 0x0231, "ContrastDetectAFArea" },
    { 0x0235, "CrossProcessParams" },
    { 0x03FE, "DataDump" },
    { 0x03FF, "TempInfoK5" },
    { 0x0402, "ToneCurve" },
    { 0x0403, "ToneCurves" },
    { 0x0E00, "PrintIM" },
};

struct LensRow
{
    std::uint32_t id;
    std::array<float, 4> record;
};

constexpr LensRow LensRows[] = {
    { 785, { 85.0f, 85.0f, 2.8f, 2.8f } }, // smc PENTAX-FA SOFT 85mm F2.8
    { 787, { 24.0f, 50.0f, 4.0f, 4.0f } }, // smc PENTAX-F 24-50mm F4
    { 788, { 35.0f, 80.0f, 4.0f, 5.6f } }, // smc PENTAX-F 35-80mm F4-5.6
    { 789, { 80.0f, 200.0f, 4.7f, 5.6f } }, // smc PENTAX-F 80-200mm F4.7-5.6
    { 790, { 17.0f, 28.0f, 3.5f, 4.5f } }, // smc PENTAX-F FISH-EYE 17-28mm F3.5-4.5
    { 791, { 100.0f, 300.0f, 4.5f, 5.6f } }, // smc PENTAX-F 100-300mm F4.5-5.6 or Sigma Lens
    { 792, { 35.0f, 135.0f, 3.5f, 4.5f } }, // smc PENTAX-F 35-135mm F3.5-4.5
    { 793, { 35.0f, 105.0f, 4.0f, 5.6f } }, // smc PENTAX-F 35-105mm F4-5.6 or Sigma or Tokina Lens
    { 794, { 250.0f, 600.0f, 5.6f, 5.6f } }, // smc PENTAX-F* 250-600mm F5.6 ED[IF]
    { 795, { 28.0f, 80.0f, 3.5f, 4.5f } }, // smc PENTAX-F 28-80mm F3.5-4.5 or Tokina Lens
    { 796, { 35.0f, 70.0f, 3.5f, 4.5f } }, // smc PENTAX-F 35-70mm F3.5-4.5 or Tokina Lens
    { 797, { 28.0f, 80.0f, 3.5f, 4.5f } }, // PENTAX-F 28-80mm F3.5-4.5 or Sigma or Tokina Lens
    { 798, { 70.0f, 200.0f, 4.0f, 5.6f } }, // PENTAX-F 70-200mm F4-5.6
    { 799, { 70.0f, 210.0f, 4.0f, 5.6f } }, // smc PENTAX-F 70-210mm F4-5.6 or Tokina or Takumar Lens
    { 800, { 50.0f, 50.0f, 1.4f, 1.4f } }, // smc PENTAX-F 50mm F1.4
    { 801, { 50.0f, 50.0f, 1.7f, 1.7f } }, // smc PENTAX-F 50mm F1.7
    { 802, { 135.0f, 135.0f, 2.8f, 2.8f } }, // smc PENTAX-F 135mm F2.8 [IF]
    { 803, { 28.0f, 28.0f, 2.8f, 2.8f } }, // smc PENTAX-F 28mm F2.8
    { 804, { 20.0f, 20.0f, 1.8f, 1.8f } }, // Sigma 20mm F1.8 EX DG Aspherical RF
    { 806, { 300.0f, 300.0f, 4.5f, 4.5f } }, // smc PENTAX-F* 300mm F4.5 ED[IF]
    { 807, { 600.0f, 600.0f, 4.0f, 4.0f } }, // smc PENTAX-F* 600mm F4 ED[IF]
    { 808, { 100.0f, 100.0f, 2.8f, 2.8f } }, // smc PENTAX-F Macro 100mm F2.8
    { 809, { 50.0f, 50.0f, 2.8f, 2.8f } }, // smc PENTAX-F Macro 50mm F2.8 or Sigma Lens
    { 818, { 28.0f, 70.0f, 4.0f, 4.0f } }, // smc PENTAX-FA 28-70mm F4 AL
    { 819, { 28.0f, 28.0f, 1.8f, 1.8f } }, // Sigma 28mm F1.8 EX DG Aspherical Macro
    { 820, { 28.0f, 200.0f, 3.8f, 5.6f } }, // smc PENTAX-FA 28-200mm F3.8-5.6 AL[IF] or Tamron Lens
    { 821, { 28.0f, 80.0f, 3.5f, 5.6f } }, // smc PENTAX-FA 28-80mm F3.5-5.6 AL
    { 1015, { 10.0f, 17.0f, 3.5f, 4.5f } }, // smc PENTAX-DA FISH-EYE 10-17mm F3.5-4.5 ED[IF]
    { 1016, { 12.0f, 24.0f, 4.0f, 4.0f } }, // smc PENTAX-DA 12-24mm F4 ED AL[IF]
    { 1018, { 50.0f, 200.0f, 4.0f, 5.6f } }, // smc PENTAX-DA 50-200mm F4-5.6 ED
    { 1019, { 40.0f, 40.0f, 2.8f, 2.8f } }, // smc PENTAX-DA 40mm F2.8 Limited
    { 1020, { 18.0f, 55.0f, 3.5f, 5.6f } }, // smc PENTAX-DA 18-55mm F3.5-5.6 AL
    { 1021, { 14.0f, 14.0f, 2.8f, 2.8f } }, // smc PENTAX-DA 14mm F2.8 ED[IF]
    { 1022, { 16.0f, 45.0f, 4.0f, 4.0f } }, // smc PENTAX-DA 16-45mm F4 ED AL
    { 1025, { 28.0f, 28.0f, 2.8f, 2.8f } }, // smc PENTAX-FA SOFT 28mm F2.8
    { 1026, { 80.0f, 320.0f, 4.5f, 5.6f } }, // smc PENTAX-FA 80-320mm F4.5-5.6
    { 1027, { 43.0f, 43.0f, 1.9f, 1.9f } }, // smc PENTAX-FA 43mm F1.9 Limited
    { 1030, { 35.0f, 80.0f, 4.0f, 5.6f } }, // smc PENTAX-FA 35-80mm F4-5.6
    { 1036, { 50.0f, 50.0f, 1.4f, 1.4f } }, // smc PENTAX-FA 50mm F1.4
    { 1039, { 28.0f, 105.0f, 4.0f, 5.6f } }, // smc PENTAX-FA 28-105mm F4-5.6 [IF]
    { 1040, { 80.0f, 210.0f, 4.0f, 5.6f } }, // Tamron AF 80-210mm F4-5.6 (178D)
    { 1043, { 90.0f, 90.0f, 2.8f, 2.8f } }, // Tamron SP AF 90mm F2.8 (172E)
    { 1044, { 28.0f, 80.0f, 3.5f, 5.6f } }, // smc PENTAX-FA 28-80mm F3.5-5.6
    { 1045, { 100.0f, 300.0f, 5.6f, 6.7f } }, // Cosina AF 100-300mm F5.6-6.7
    { 1046, { 28.0f, 80.0f, 3.5f, 5.6f } }, // Tokina 28-80mm F3.5-5.6
    { 1047, { 20.0f, 35.0f, 4.0f, 4.0f } }, // smc PENTAX-FA 20-35mm F4 AL
    { 1048, { 77.0f, 77.0f, 1.8f, 1.8f } }, // smc PENTAX-FA 77mm F1.8 Limited
    { 1049, { 14.0f, 14.0f, 2.8f, 2.8f } }, // Tamron SP AF 14mm F2.8
    { 1050, { 100.0f, 100.0f, 3.5f, 3.5f } }, // smc PENTAX-FA Macro 100mm F3.5 or Cosina Lens
    { 1051, { 28.0f, 300.0f, 3.5f, 6.3f } }, // Tamron AF 28-300mm F3.5-6.3 LD Aspherical[IF] Macro (185D/285D)
    { 1052, { 35.0f, 35.0f, 2.0f, 2.0f } }, // smc PENTAX-FA 35mm F2 AL
    { 1053, { 28.0f, 200.0f, 3.8f, 5.6f } }, // Tamron AF 28-200mm F3.8-5.6 LD Super II Macro (371D)
    { 1058, { 24.0f, 90.0f, 3.5f, 4.5f } }, // smc PENTAX-FA 24-90mm F3.5-4.5 AL[IF]
    { 1059, { 100.0f, 300.0f, 4.7f, 5.8f } }, // smc PENTAX-FA 100-300mm F4.7-5.8
    { 1060, { 70.0f, 300.0f, 4.0f, 5.6f } }, // Tamron AF 70-300mm F4-5.6 LD Macro 1:2
    { 1061, { 24.0f, 135.0f, 3.5f, 5.6f } }, // Tamron SP AF 24-135mm F3.5-5.6 AD AL (190D)
    { 1062, { 28.0f, 105.0f, 3.2f, 4.5f } }, // smc PENTAX-FA 28-105mm F3.2-4.5 AL[IF]
    { 1063, { 31.0f, 31.0f, 1.8f, 1.8f } }, // smc PENTAX-FA 31mm F1.8 AL Limited
    { 1065, { 28.0f, 200.0f, 3.8f, 5.6f } }, // Tamron AF 28-200mm Super Zoom F3.8-5.6 Aspherical XR [IF] Macro (A03)
    { 1067, { 28.0f, 90.0f, 3.5f, 5.6f } }, // smc PENTAX-FA 28-90mm F3.5-5.6
    { 1068, { 75.0f, 300.0f, 4.5f, 5.8f } }, // smc PENTAX-FA J 75-300mm F4.5-5.8 AL
    { 1069, { 28.0f, 300.0f, 3.5f, 6.3f } }, // Tamron 28-300mm F3.5-6.3 Ultra zoom XR
    { 1070, { 28.0f, 80.0f, 3.5f, 5.6f } }, // smc PENTAX-FA J 28-80mm F3.5-5.6 AL
    { 1071, { 18.0f, 35.0f, 4.0f, 5.6f } }, // smc PENTAX-FA J 18-35mm F4-5.6 AL
    { 1073, { 28.0f, 75.0f, 2.8f, 2.8f } }, // Tamron SP AF 28-75mm F2.8 XR Di LD Aspherical [IF] Macro
    { 1075, { 50.0f, 50.0f, 2.8f, 2.8f } }, // smc PENTAX-D FA 50mm F2.8 Macro
    { 1076, { 100.0f, 100.0f, 2.8f, 2.8f } }, // smc PENTAX-D FA 100mm F2.8 Macro
    { 1079, { 35.0f, 35.0f, 2.0f, 2.0f } }, // Samsung/Schneider D-XENOGON 35mm F2
    { 1080, { 100.0f, 100.0f, 2.8f, 2.8f } }, // Samsung/Schneider D-XENON 100mm F2.8 Macro
    { 1099, { 70.0f, 200.0f, 2.8f, 2.8f } }, // Tamron SP AF 70-200mm F2.8 Di LD [IF] Macro (A001)
    { 1238, { 35.0f, 35.0f, 2.4f, 2.4f } }, // smc PENTAX-DA 35mm F2.4 AL
    { 1253, { 18.0f, 55.0f, 3.5f, 5.6f } }, // smc PENTAX-DA 18-55mm F3.5-5.6 AL II
    { 1254, { 17.0f, 50.0f, 2.8f, 2.8f } }, // Tamron SP AF 17-50mm F2.8 XR Di II
    { 1255, { 18.0f, 250.0f, 3.5f, 6.3f } }, // smc PENTAX-DA 18-250mm F3.5-6.3 ED AL [IF]
    { 1261, { 10.0f, 17.0f, 3.5f, 4.5f } }, // Samsung/Schneider D-XENOGON 10-17mm F3.5-4.5
    { 1263, { 12.0f, 24.0f, 4.0f, 4.0f } }, // Samsung/Schneider D-XENON 12-24mm F4 ED AL [IF]
    { 1266, { 16.0f, 50.0f, 2.8f, 2.8f } }, // smc PENTAX-DA* 16-50mm F2.8 ED AL [IF] SDM (SDM unused)
    { 1267, { 70.0f, 70.0f, 2.4f, 2.4f } }, // smc PENTAX-DA 70mm F2.4 Limited
    { 1268, { 21.0f, 21.0f, 3.2f, 3.2f } }, // smc PENTAX-DA 21mm F3.2 AL Limited
    { 1269, { 50.0f, 200.0f, 4.0f, 5.6f } }, // Samsung/Schneider D-XENON 50-200mm F4-5.6
    { 1270, { 18.0f, 55.0f, 3.5f, 5.6f } }, // Samsung/Schneider D-XENON 18-55mm F3.5-5.6
    { 1271, { 10.0f, 17.0f, 3.5f, 4.5f } }, // smc PENTAX-DA FISH-EYE 10-17mm F3.5-4.5 ED[IF]
    { 1272, { 12.0f, 24.0f, 4.0f, 4.0f } }, // smc PENTAX-DA 12-24mm F4 ED AL [IF]
    { 1273, { 18.0f, 200.0f, 3.5f, 6.3f } }, // Tamron XR DiII 18-200mm F3.5-6.3 (A14)
    { 1274, { 50.0f, 200.0f, 4.0f, 5.6f } }, // smc PENTAX-DA 50-200mm F4-5.6 ED
    { 1275, { 40.0f, 40.0f, 2.8f, 2.8f } }, // smc PENTAX-DA 40mm F2.8 Limited
    { 1276, { 18.0f, 55.0f, 3.5f, 5.6f } }, // smc PENTAX-DA 18-55mm F3.5-5.6 AL
    { 1277, { 14.0f, 14.0f, 2.8f, 2.8f } }, // smc PENTAX-DA 14mm F2.8 ED[IF]
    { 1278, { 16.0f, 45.0f, 4.0f, 4.0f } }, // smc PENTAX-DA 16-45mm F4 ED AL
    { 1281, { 24.0f, 24.0f, 2.0f, 2.0f } }, // smc PENTAX-FA* 24mm F2 AL[IF]
    { 1282, { 28.0f, 28.0f, 2.8f, 2.8f } }, // smc PENTAX-FA 28mm F2.8 AL
    { 1283, { 50.0f, 50.0f, 1.7f, 1.7f } }, // smc PENTAX-FA 50mm F1.7
    { 1284, { 50.0f, 50.0f, 1.4f, 1.4f } }, // smc PENTAX-FA 50mm F1.4
    { 1285, { 600.0f, 600.0f, 4.0f, 4.0f } }, // smc PENTAX-FA* 600mm F4 ED[IF]
    { 1286, { 300.0f, 300.0f, 4.5f, 4.5f } }, // smc PENTAX-FA* 300mm F4.5 ED[IF]
    { 1287, { 135.0f, 135.0f, 2.8f, 2.8f } }, // smc PENTAX-FA 135mm F2.8 [IF]
    { 1288, { 50.0f, 50.0f, 2.8f, 2.8f } }, // smc PENTAX-FA Macro 50mm F2.8
    { 1289, { 100.0f, 100.0f, 2.8f, 2.8f } }, // smc PENTAX-FA Macro 100mm F2.8
    { 1290, { 85.0f, 85.0f, 1.4f, 1.4f } }, // smc PENTAX-FA* 85mm F1.4 [IF]
    { 1291, { 200.0f, 200.0f, 2.8f, 2.8f } }, // smc PENTAX-FA* 200mm F2.8 ED[IF]
    { 1292, { 28.0f, 80.0f, 3.5f, 4.7f } }, // smc PENTAX-FA 28-80mm F3.5-4.7
    { 1293, { 70.0f, 200.0f, 4.0f, 5.6f } }, // smc PENTAX-FA 70-200mm F4-5.6
    { 1294, { 250.0f, 600.0f, 5.6f, 5.6f } }, // smc PENTAX-FA* 250-600mm F5.6 ED[IF]
    { 1295, { 28.0f, 105.0f, 4.0f, 5.6f } }, // smc PENTAX-FA 28-105mm F4-5.6
    { 1296, { 100.0f, 300.0f, 4.5f, 5.6f } }, // smc PENTAX-FA 100-300mm F4.5-5.6
    { 1378, { 100.0f, 300.0f, 4.5f, 5.6f } }, // smc PENTAX-FA 100-300mm F4.5-5.6
    { 1537, { 85.0f, 85.0f, 1.4f, 1.4f } }, // smc PENTAX-FA* 85mm F1.4 [IF]
    { 1538, { 200.0f, 200.0f, 2.8f, 2.8f } }, // smc PENTAX-FA* 200mm F2.8 ED[IF]
    { 1539, { 300.0f, 300.0f, 2.8f, 2.8f } }, // smc PENTAX-FA* 300mm F2.8 ED[IF]
    { 1540, { 28.0f, 70.0f, 2.8f, 2.8f } }, // smc PENTAX-FA* 28-70mm F2.8 AL
    { 1541, { 80.0f, 200.0f, 2.8f, 2.8f } }, // smc PENTAX-FA* 80-200mm F2.8 ED[IF]
    { 1542, { 28.0f, 70.0f, 2.8f, 2.8f } }, // smc PENTAX-FA* 28-70mm F2.8 AL
    { 1543, { 80.0f, 200.0f, 2.8f, 2.8f } }, // smc PENTAX-FA* 80-200mm F2.8 ED[IF]
    { 1544, { 28.0f, 70.0f, 4.0f, 4.0f } }, // smc PENTAX-FA 28-70mm F4AL
    { 1545, { 20.0f, 20.0f, 2.8f, 2.8f } }, // smc PENTAX-FA 20mm F2.8
    { 1546, { 400.0f, 400.0f, 5.6f, 5.6f } }, // smc PENTAX-FA* 400mm F5.6 ED[IF]
    { 1549, { 400.0f, 400.0f, 5.6f, 5.6f } }, // smc PENTAX-FA* 400mm F5.6 ED[IF]
    { 1550, { 200.0f, 200.0f, 4.0f, 4.0f } }, // smc PENTAX-FA* Macro 200mm F4 ED[IF]
    { 1792, { 21.0f, 21.0f, 3.2f, 3.2f } }, // smc PENTAX-DA 21mm F3.2 AL Limited
    { 1850, { 100.0f, 100.0f, 2.8f, 2.8f } }, // smc PENTAX-D FA Macro 100mm F2.8 WR
    { 1867, { 70.0f, 200.0f, 2.8f, 2.8f } }, // Tamron SP AF 70-200mm F2.8 Di LD [IF] Macro (A001)
    { 1994, { 18.0f, 55.0f, 3.5f, 5.6f } }, // smc PENTAX-DA L 18-55mm F3.5-5.6 AL WR
    { 1995, { 55.0f, 300.0f, 4.0f, 5.8f } }, // HD PENTAX-DA 55-300mm F4-5.8 ED WR
    { 1996, { 15.0f, 15.0f, 4.0f, 4.0f } }, // HD PENTAX-DA 15mm F4 ED AL Limited
    { 1997, { 35.0f, 35.0f, 2.8f, 2.8f } }, // HD PENTAX-DA 35mm F2.8 Macro Limited
    { 1998, { 70.0f, 70.0f, 2.4f, 2.4f } }, // HD PENTAX-DA 70mm F2.4 Limited
    { 1999, { 21.0f, 21.0f, 3.2f, 3.2f } }, // HD PENTAX-DA 21mm F3.2 ED AL Limited
    { 2000, { 40.0f, 40.0f, 2.8f, 2.8f } }, // HD PENTAX-DA 40mm F2.8 Limited
    { 2004, { 50.0f, 50.0f, 1.8f, 1.8f } }, // smc PENTAX-DA 50mm F1.8
    { 2005, { 40.0f, 40.0f, 2.8f, 2.8f } }, // smc PENTAX-DA 40mm F2.8 XS
    { 2006, { 35.0f, 35.0f, 2.4f, 2.4f } }, // smc PENTAX-DA 35mm F2.4 AL
    { 2008, { 55.0f, 300.0f, 4.0f, 5.8f } }, // smc PENTAX-DA L 55-300mm F4-5.8 ED
    { 2009, { 50.0f, 200.0f, 4.0f, 5.6f } }, // smc PENTAX-DA 50-200mm F4-5.6 ED WR
    { 2010, { 18.0f, 55.0f, 3.5f, 5.6f } }, // smc PENTAX-DA 18-55mm F3.5-5.6 AL WR
    { 2012, { 10.0f, 24.0f, 3.5f, 4.5f } }, // Tamron SP AF 10-24mm F3.5-4.5 Di II LD Aspherical [IF]
    { 2013, { 50.0f, 200.0f, 4.0f, 5.6f } }, // smc PENTAX-DA L 50-200mm F4-5.6 ED
    { 2014, { 18.0f, 55.0f, 3.5f, 5.6f } }, // smc PENTAX-DA L 18-55mm F3.5-5.6
    { 2015, { 18.0f, 55.0f, 3.5f, 5.6f } }, // Samsung/Schneider D-XENON 18-55mm F3.5-5.6 II
    { 2016, { 15.0f, 15.0f, 4.0f, 4.0f } }, // smc PENTAX-DA 15mm F4 ED AL Limited
    { 2017, { 18.0f, 250.0f, 3.5f, 6.3f } }, // Samsung/Schneider D-XENON 18-250mm F3.5-6.3
    { 2018, { 55.0f, 55.0f, 1.4f, 1.4f } }, // smc PENTAX-DA* 55mm F1.4 SDM (SDM unused)
    { 2019, { 60.0f, 250.0f, 4.0f, 4.0f } }, // smc PENTAX-DA* 60-250mm F4 [IF] SDM (SDM unused)
    { 2020, { 16.0f, 45.0f, 4.0f, 4.0f } }, // Samsung 16-45mm F4 ED
    { 2021, { 18.0f, 55.0f, 3.5f, 5.6f } }, // smc PENTAX-DA 18-55mm F3.5-5.6 AL II
    { 2022, { 17.0f, 50.0f, 2.8f, 2.8f } }, // Tamron AF 17-50mm F2.8 XR Di-II LD (Model A16)
    { 2023, { 18.0f, 250.0f, 3.5f, 6.3f } }, // smc PENTAX-DA 18-250mm F3.5-6.3 ED AL [IF]
    { 2025, { 35.0f, 35.0f, 2.8f, 2.8f } }, // smc PENTAX-DA 35mm F2.8 Macro Limited
    { 2026, { 300.0f, 300.0f, 4.0f, 4.0f } }, // smc PENTAX-DA* 300mm F4 ED [IF] SDM (SDM unused)
    { 2027, { 200.0f, 200.0f, 2.8f, 2.8f } }, // smc PENTAX-DA* 200mm F2.8 ED [IF] SDM (SDM unused)
    { 2028, { 55.0f, 300.0f, 4.0f, 5.8f } }, // smc PENTAX-DA 55-300mm F4-5.8 ED
    { 2030, { 18.0f, 250.0f, 3.5f, 6.3f } }, // Tamron AF 18-250mm F3.5-6.3 Di II LD Aspherical [IF] Macro
    { 2033, { 50.0f, 135.0f, 2.8f, 2.8f } }, // smc PENTAX-DA* 50-135mm F2.8 ED [IF] SDM (SDM unused)
    { 2034, { 16.0f, 50.0f, 2.8f, 2.8f } }, // smc PENTAX-DA* 16-50mm F2.8 ED AL [IF] SDM (SDM unused)
    { 2035, { 70.0f, 70.0f, 2.4f, 2.4f } }, // smc PENTAX-DA 70mm F2.4 Limited
    { 2036, { 21.0f, 21.0f, 3.2f, 3.2f } }, // smc PENTAX-DA 21mm F3.2 AL Limited
    { 2051, { 18.0f, 125.0f, 3.5f, 5.6f } }, // Sigma 18-125mm F3.8-5.6 DC HSM
    { 2052, { 50.0f, 50.0f, 1.4f, 1.4f } }, // Sigma 50mm F1.4 EX DG HSM
    { 2056, { 18.0f, 250.0f, 3.5f, 6.3f } }, // Sigma 18-250mm F3.5-6.3 DC OS HSM
    { 2059, { 10.0f, 20.0f, 3.5f, 3.5f } }, // Sigma 10-20mm F3.5 EX DC HSM
    { 2060, { 70.0f, 300.0f, 4.0f, 5.6f } }, // Sigma 70-300mm F4-5.6 DG OS
    { 2061, { 120.0f, 400.0f, 4.5f, 5.6f } }, // Sigma 120-400mm F4.5-5.6 APO DG OS HSM
    { 2062, { 17.0f, 70.0f, 2.8f, 4.0f } }, // Sigma 17-70mm F2.8-4.0 DC Macro OS HSM
    { 2063, { 150.0f, 500.0f, 5.0f, 6.3f } }, // Sigma 150-500mm F5-6.3 APO DG OS HSM
    { 2064, { 70.0f, 200.0f, 2.8f, 2.8f } }, // Sigma 70-200mm F2.8 EX DG Macro HSM II
    { 2065, { 50.0f, 500.0f, 4.5f, 6.3f } }, // Sigma 50-500mm F4.5-6.3 DG OS HSM
    { 2066, { 8.0f, 16.0f, 4.5f, 5.6f } }, // Sigma 8-16mm F4.5-5.6 DC HSM
    { 2069, { 17.0f, 50.0f, 2.8f, 2.8f } }, // Sigma 17-50mm F2.8 EX DC OS HSM
    { 2070, { 85.0f, 85.0f, 1.4f, 1.4f } }, // Sigma 85mm F1.4 EX DG HSM
    { 2071, { 70.0f, 200.0f, 2.8f, 2.8f } }, // Sigma 70-200mm F2.8 APO EX DG OS HSM
    { 2073, { 17.0f, 50.0f, 2.8f, 2.8f } }, // Sigma 17-50mm F2.8 EX DC HSM
    { 2075, { 18.0f, 200.0f, 3.5f, 6.3f } }, // Sigma 18-200mm F3.5-6.3 II DC HSM
    { 2076, { 18.0f, 250.0f, 3.5f, 6.3f } }, // Sigma 18-250mm F3.5-6.3 DC Macro HSM
    { 2078, { 17.0f, 70.0f, 2.8f, 4.0f } }, // Sigma 17-70mm F2.8-4 DC Macro HSM | C
    { 2257, { 20.0f, 40.0f, 2.8f, 4.0f } }, // HD PENTAX-DA 20-40mm F2.8-4 ED Limited DC WR
    { 2258, { 18.0f, 270.0f, 3.5f, 6.3f } }, // smc PENTAX-DA 18-270mm F3.5-6.3 ED SDM
    { 2259, { 560.0f, 560.0f, 5.6f, 5.6f } }, // HD PENTAX-DA 560mm F5.6 ED AW
    { 2263, { 18.0f, 135.0f, 3.5f, 5.6f } }, // smc PENTAX-DA 18-135mm F3.5-5.6 ED AL [IF] DC WR
    { 2274, { 55.0f, 55.0f, 1.4f, 1.4f } }, // smc PENTAX-DA* 55mm F1.4 SDM
    { 2275, { 60.0f, 250.0f, 4.0f, 4.0f } }, // smc PENTAX-DA* 60-250mm F4 [IF] SDM
    { 2280, { 17.0f, 70.0f, 4.0f, 4.0f } }, // smc PENTAX-DA 17-70mm F4 AL [IF] SDM
    { 2282, { 300.0f, 300.0f, 4.0f, 4.0f } }, // smc PENTAX-DA* 300mm F4 ED [IF] SDM
    { 2283, { 200.0f, 200.0f, 2.8f, 2.8f } }, // smc PENTAX-DA* 200mm F2.8 ED [IF] SDM
    { 2289, { 50.0f, 135.0f, 2.8f, 2.8f } }, // smc PENTAX-DA* 50-135mm F2.8 ED [IF] SDM
    { 2290, { 16.0f, 50.0f, 2.8f, 2.8f } }, // smc PENTAX-DA* 16-50mm F2.8 ED AL [IF] SDM
    { 2817, { 75.0f, 75.0f, 2.8f, 2.8f } }, // smc PENTAX-FA 645 75mm F2.8
    { 2818, { 45.0f, 45.0f, 2.8f, 2.8f } }, // smc PENTAX-FA 645 45mm F2.8
    { 2819, { 300.0f, 300.0f, 4.0f, 4.0f } }, // smc PENTAX-FA* 645 300mm F4 ED [IF]
    { 2820, { 45.0f, 85.0f, 4.5f, 4.5f } }, // smc PENTAX-FA 645 45-85mm F4.5
    { 2821, { 400.0f, 400.0f, 5.6f, 5.6f } }, // smc PENTAX-FA 645 400mm F5.6 ED [IF]
    { 2823, { 120.0f, 120.0f, 4.0f, 4.0f } }, // smc PENTAX-FA 645 Macro 120mm F4
    { 2824, { 80.0f, 160.0f, 4.5f, 4.5f } }, // smc PENTAX-FA 645 80-160mm F4.5
    { 2825, { 200.0f, 200.0f, 4.0f, 4.0f } }, // smc PENTAX-FA 645 200mm F4 [IF]
    { 2826, { 150.0f, 150.0f, 2.8f, 2.8f } }, // smc PENTAX-FA 645 150mm F2.8 [IF]
    { 2827, { 35.0f, 35.0f, 3.5f, 3.5f } }, // smc PENTAX-FA 645 35mm F3.5 AL [IF]
    { 2828, { 300.0f, 300.0f, 5.6f, 5.6f } }, // smc PENTAX-FA 645 300mm F5.6 ED [IF]
    { 2830, { 55.0f, 110.0f, 5.6f, 5.6f } }, // smc PENTAX-FA 645 55-110mm F5.6
    { 2832, { 33.0f, 55.0f, 4.5f, 4.5f } }, // smc PENTAX-FA 645 33-55mm F4.5 AL
    { 2833, { 150.0f, 300.0f, 5.6f, 5.6f } }, // smc PENTAX-FA 645 150-300mm F5.6 ED [IF]
    { 3346, { 55.0f, 55.0f, 2.8f, 2.8f } }, // smc PENTAX-D FA 645 55mm F2.8 AL [IF] SDM AW
    { 3347, { 25.0f, 25.0f, 4.0f, 4.0f } }, // smc PENTAX-D FA 645 25mm F4 AL [IF] SDM AW
    { 3348, { 90.0f, 90.0f, 2.8f, 2.8f } }, // HD PENTAX-D FA 645 90mm F2.8 ED AW SR
    { 5377, { 8.5f, 8.5f, 1.9f, 1.9f } }, // 01 Standard Prime 8.5mm F1.9
    { 5378, { 5.0f, 15.0f, 2.8f, 4.5f } }, // 02 Standard Zoom 5-15mm F2.8-4.5
    { 5382, { 15.0f, 45.0f, 2.8f, 2.8f } }, // 06 Telephoto Zoom 15-45mm F2.8
    { 5383, { 11.5f, 11.5f, 9.0f, 9.0f } }, // 07 Mount Shield 11.5mm F9
    { 5384, { 3.8f, 5.9f, 3.7f, 4.0f } }, // 08 Wide Zoom 3.8-5.9mm F3.7-4
    { 5635, { 3.2f, 3.2f, 5.6f, 5.6f } }, // 03 Fish-eye 3.2mm F5.6
    { 5636, { 6.3f, 6.3f, 7.1f, 7.1f } }, // 04 Toy Lens Wide 6.3mm F7.1
    { 5637, { 18.0f, 18.0f, 8.0f, 8.0f } }, // 05 Toy Lens Telephoto 18mm F8
};

struct MatrixRow
{
    std::uint32_t id;
    std::uint32_t key;
    std::array<std::int32_t, 9> first;
    std::array<std::int32_t, 9> second;
};

constexpr std::array<std::int32_t, 9> DefaultMatrix = { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 };

constexpr MatrixRow MatrixRows[] = {
    { 76180, 0xE63A3EDA, // PENTAX *ist D (published pair)
        { 10642, -3032, -652, -7626, 14962, 2899, -724, 794, 10732 },
        { 9651, -2059, -1189, -8881, 16512, 2487, -1460, 1345, 10687 } },
    { 76450, 0x4680EE37, // PENTAX *ist DS (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { 76706, 0x78A47067, // PENTAX K100D Super (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { 76830, 0xA8BDBD37, // PENTAX K10D (DCP profile)
        { 11265, -4575, 53, -7434, 15034, 2587, -579, 654, 9625 },
        { 9679, -2965, -811, -8622, 16514, 2182, -975, 883, 9793 } },
    { 77010, 0xAAFB036E, // PENTAX K20D (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { 77050, 0x424061AA, // PENTAX K200D (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { 77171, 0x26A562DB, // PENTAX K-m (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { 77240, 0xAD1BDA31, // PENTAX K-7 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { 77310, 0x4B788630, // PENTAX K-x (camconst.json, both illuminants)
        { 8843, -2837, -625, -5025, 12644, 2668, -411, 1234, 7410 },
        { 8843, -2837, -625, -5025, 12644, 2668, -411, 1234, 7410 } },
    { 77420, 0xABAD6F2E, // PENTAX K-r (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { 77430, 0x4315BB1D, // PENTAX K-5 (DCP profile)
        { 9493, -4073, -132, -3494, 10561, 3404, -284, 837, 6835 },
        { 8713, -2833, -743, -4342, 11900, 2772, -722, 1543, 6247 } },
    { 77860, 0x4A370B4E, // PENTAX K-S2 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { 78370, 0xA5A8C4C1, // PENTAX K-70 (published pair)
        { 9924, -4631, 135, -4397, 12147, 2537, -376, 886, 6752 },
        { 8766, -3149, -747, -3976, 11943, 2292, -517, 1259, 5552 } },
};

struct MarginRow
{
    std::array<std::uint32_t, 6> keys; // unused slots 0
    PefFileStruct::Margins margins;
};

constexpr MarginRow MarginRows[] = {
    { { 76450, 0x4680EE37 }, { 0, 0, 0, 2 } },
    { { 76830, 77050, 77171, 0x26A562DB, 0x424061AA, 0xA8BDBD37 }, { 0, 0, 40, 8 } },
    { { 77010, 0xAAFB036E }, { 0, 0, 176, 12 } },
    { { 77240, 0xAD1BDA31 }, { 2, 0, 52, 12 } },
    { { 77310, 77420, 0x4B788630, 0xABAD6F2E }, { 0, 0, 44, 0 } },
    { { 77430, 0x4315BB1D }, { 0, 10, 32, 0 } },
    { { 78370, 0xA5A8C4C1 }, { 28, 58, 0, 12 } },
    { { 78380, 0x5D8C0AFA }, { 28, 52, 28, 0 } },
};

const PefFileStruct::KnownModel KnownModelRows[] = {
    { 76180, 0xE63A3EDA, "PENTAX *ist D" },
    { 76450, 0x4680EE37, "PENTAX *ist DS" },
    { 76706, 0x78A47067, "PENTAX K100D Super" },
    { 76830, 0xA8BDBD37, "PENTAX K10D" },
    { 77010, 0xAAFB036E, "PENTAX K20D" },
    { 77050, 0x424061AA, "PENTAX K200D" },
    { 77171, 0x26A562DB, "PENTAX K-m" },
    { 77240, 0xAD1BDA31, "PENTAX K-7" },
    { 77310, 0x4B788630, "PENTAX K-x" },
    { 77420, 0xABAD6F2E, "PENTAX K-r" },
    { 77430, 0x4315BB1D, "PENTAX K-5" },
    { 77860, 0x4A370B4E, "PENTAX K-S2" },
    { 78370, 0xA5A8C4C1, "PENTAX K-70" },
    { 78380, 0x5D8C0AFA, "PENTAX KP" },
};

} // namespace

const char* PefFileStruct::pentaxTagName(unsigned id)
{
    for (const TagName& tag : PentaxTags)
        if (tag.id == id)
            return tag.name;
    return nullptr;
}

QList<float> PefFileStruct::GetLensType(std::uint32_t lensId)
{
    for (const LensRow& row : LensRows)
        if (row.id == lensId)
            return QList<float>(row.record.begin(), row.record.end());
    return {};
}

void PefFileStruct::cameraMatrices(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9])
{
    const std::array<std::int32_t, 9>* a = &DefaultMatrix;
    const std::array<std::int32_t, 9>* b = &DefaultMatrix;
    for (const MatrixRow& row : MatrixRows)
        if (row.id == modelKey || row.key == modelKey) {
            a = &row.first;
            b = &row.second;
            break;
        }
    std::copy(a->begin(), a->end(), first);
    std::copy(b->begin(), b->end(), second);
}

bool PefFileStruct::cameraMargins(std::uint32_t modelKey, Margins& margins)
{
    if (modelKey == 0)
        return false;
    for (const MarginRow& row : MarginRows)
        if (std::find(row.keys.begin(), row.keys.end(), modelKey) != row.keys.end()) {
            margins = row.margins;
            return true;
        }
    return false;
}

const std::vector<PefFileStruct::KnownModel>& PefFileStruct::knownModels()
{
    static const std::vector<KnownModel> models(std::begin(KnownModelRows), std::end(KnownModelRows));
    return models;
}

} // namespace Nuvra::Document::FileFormat
