// The per-camera tables of the RAF reader: record and private tag names, colour matrices, margin
// and pattern corrections, and the model text of every key.
//
// Keys are zlib crc32 values of the trimmed model text (RawFileStruct::modelKeyOf); knownModels()
// lists the text of each, and the tests recompute every key from it. Colour matrices are
// XYZ-to-camera in ten-thousandths, first for 2850 K, then for 6500 K. Sources: reference values
// for 0x9B58AC89 and its partners, 0x7398358A and 0x92E413BC; the others from Debian's
// rawtherapee-data 5.9 (GPL-3+): the two matrices of a dual-illuminant DCP profile where the camera
// (or a camera sharing its row) has one, else camconst.json's single "dcraw_matrix" for both.
// Cameras neither lists keep the default matrix, the same as an unknown camera.

#include "formats/raw/raf/raffilestruct.h"

#include <algorithm>
#include <vector>

namespace Nuvra::Document::FileFormat {

namespace {

struct MatrixRow
{
    std::vector<std::uint32_t> keys;
    std::int32_t first[9];
    std::int32_t second[9];
};

// clang-format off
const std::vector<MatrixRow>& matrixRows()
{
    static const std::vector<MatrixRow> rows {
    // X-T2, X-T20, X-Pro2, X100F (dual-illuminant DCP profile of X-T2)
    { { 0x0968E432, 0x3C05E645, 0xDE8455F8, 0xE244DB15 }, { 13390, -7310, 216, -3983, 11994, 2238, -435, 1035, 6328 }, { 11434, -4948, -1210, -3746, 12042, 1903, -666, 1479, 5235 } },
    // X-M1, X-Pro1, X-E1 (dual-illuminant DCP profile of X-E1)
    { { 0x0B611C90, 0x478D0442, 0xC3B89698 }, { 13755, -7675, -306, -2913, 10641, 2628, -295, 1037, 7126 }, { 10666, -4484, -818, -3538, 11624, 2167, -966, 1946, 6147 } },
    // X100T, X100S (dual-illuminant DCP profile of X100T)
    { { 0x11FDAA5D, 0x8F993FFE }, { 12147, -6103, -62, -2748, 10145, 3036, -222, 1111, 7347 }, { 10592, -4262, -1008, -3514, 11355, 2465, -870, 2025, 6386 } },
    // X-T10, X-E2, X-T1 (dual-illuminant DCP profile of X-T1)
    { { 0x1728B586, 0x5AB1C722, 0x9061B588 }, { 12670, -6600, 88, -2824, 10665, 2495, -842, 1988, 7109 }, { 8458, -2451, -855, -4597, 12447, 2407, -1475, 2482, 6526 } },
    // FinePix F710, FinePix F700, FinePix S20Pro: no licensed calibration at hand; the default matrix.
    // XF1, X10, X-S1 (dual-illuminant DCP profile of X-S1)
    { { 0x6A134EA3, 0x7D6A9104, 0xDF20234F }, { 15085, -8567, 639, -3644, 11226, 2773, 352, 518, 5791 }, { 13509, -6199, -1254, -4430, 12733, 1865, -331, 1441, 5022 } },
    // XQ1, XQ2 (camconst.json dcraw_matrix profile of XQ2)
    { { 0x6F90CA35, 0xF6999B8F }, { 9252, -2704, -1064, -5893, 14265, 1717, -1101, 2341, 4349 }, { 9252, -2704, -1064, -5893, 14265, 1717, -1101, 2341, 4349 } },
    // FinePix S6000fd, FinePix S6500fd: no licensed calibration at hand; the default matrix.
    // FinePix F600EXR, FinePix F800EXR, FinePix HS30EXR, FinePix F550EXR, FinePix F770EXR, FinePix HS20EXR (dual-illuminant DCP profile of FinePix F600EXR)
    { { 0x9B58AC89, 0xA152CDF9, 0xD4FE33ED, 0xD52C5157, 0xE224A33C, 0xE99E1A5D }, { 14143, -6562, -590, -2896, 10673, 2569, 255, 893, 5002 }, { 13690, -5358, -1474, -3369, 11600, 1998, -132, 1554, 4395 } },
    // FinePix S9000, FinePix S9500: no licensed calibration at hand; the default matrix.
    // FinePix HS10 HS11: no licensed calibration at hand; the default matrix.
    // FinePix E550: no licensed calibration at hand; the default matrix.
    // FinePix S200EXR: no licensed calibration at hand; the default matrix.
    // X-A2 (camconst.json dcraw_matrix profile of X-A2)
    { { 0x3EDD0226 }, { 10763, -4560, -917, -3346, 11311, 2322, -475, 1135, 5843 }, { 10763, -4560, -917, -3346, 11311, 2322, -475, 1135, 5843 } },
    // FinePix E900: no licensed calibration at hand; the default matrix.
    // X-A3 (camconst.json dcraw_matrix profile of X-A3)
    { { 0x49DA32B0 }, { 12407, -5222, -1086, -2971, 11116, 2120, -294, 1029, 5284 }, { 12407, -5222, -1086, -2971, 11116, 2120, -294, 1029, 5284 } },
    // X30 (camconst.json dcraw_matrix profile of X30)
    { { 0x4F5CF386 }, { 12328, -5256, -1144, -4469, 12927, 1675, -87, 1291, 4351 }, { 12328, -5256, -1144, -4469, 12927, 1675, -87, 1291, 4351 } },
    // FinePix S1: no licensed calibration at hand; the default matrix.
    // X20: no licensed calibration at hand; the default matrix.
    // FinePix HS50EXR: no licensed calibration at hand; the default matrix.
    // GFX 50S (camconst.json dcraw_matrix profile of GFX 50S)
    { { 0x6214470A }, { 11756, -4754, -874, -3056, 11045, 2305, -381, 1457, 6006 }, { 11756, -4754, -874, -3056, 11045, 2305, -381, 1457, 6006 } },
    // FinePixS2Pro (reference values)
    { { 0x7398358A }, { 14035, -6692, -10, -5688, 13590, 2296, -741, 1387, 7818 }, { 12492, -4690, -1402, -7033, 15423, 1647, -1507, 2111, 7697 } },
    // FinePix SL1000: no licensed calibration at hand; the default matrix.
    // FinePix S5000 (reference values)
    { { 0x92E413BC }, { 9623, -3885, -342, -5490, 12863, 2947, -959, 1637, 6933 }, { 8754, -2732, -1019, -7204, 15069, 2276, -1702, 2334, 6982 } },
    // FinePix S5500: no licensed calibration at hand; the default matrix.
    // FinePix S5600: no licensed calibration at hand; the default matrix.
    // X-A1: no licensed calibration at hand; the default matrix.
    // FinePix S3Pro: no licensed calibration at hand; the default matrix.
    // FinePix S5Pro: no licensed calibration at hand; the default matrix.
    // FinePix X100: no licensed calibration at hand; the default matrix.
    // X-E2S (camconst.json dcraw_matrix profile of X-E2S)
    { { 0xF55A1FE0 }, { 11562, -5118, -961, -3022, 11007, 2311, -525, 1569, 6097 }, { 11562, -5118, -961, -3022, 11007, 2311, -525, 1569, 6097 } },
    };
    return rows;
}
// clang-format on

constexpr std::int32_t DefaultMatrix[9] = { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 };

struct CorrectionRow
{
    std::vector<std::uint32_t> keys;
    RafFileStruct::Correction correction;
};

RafFileStruct::Correction margins(std::int64_t left, std::int64_t right)
{
    RafFileStruct::Correction c;
    c.left = left;
    c.right = right;
    return c;
}

RafFileStruct::Correction pattern(std::uint32_t code)
{
    RafFileStruct::Correction c;
    c.fallbackCode = code;
    return c;
}

const std::vector<CorrectionRow>& correctionRows()
{
    static const std::vector<CorrectionRow> rows = [] {
        RafFileStruct::Correction none;
        none.noMargins = true;
        RafFileStruct::Correction balance;
        balance.scaleBalance = true;
        RafFileStruct::Correction hs50 = pattern(0x16161616);
        hs50.right = 64;
        return std::vector<CorrectionRow> {
            { { 0x8F993FFE, 0xF55A1FE0, 0x11FDAA5D, 0x5AB1C722 }, margins(4, 52) },
            { { 0x9B58AC89, 0xA152CDF9, 0xD4FE33ED, 0xD52C5157, 0xE224A33C, 0xE99E1A5D }, margins(34, 32) },
            { { 0x49DA32B0 }, none },
            { { 0x92E413BC, 0x44AF1558, 0x5DB42419, 0x7398358A }, balance },
            { { 0x5BBEC64D }, hs50 },
            { { 0xDF20234F, 0x15CCF982, 0x6A134EA3, 0x7D6A9104 }, pattern(0x16161616) },
            { { 0x6214470A }, pattern(0x49494949) },
            { { 0xE9FF7807 }, pattern(0x61616161) },
        };
    }();
    return rows;
}

bool listed(const std::vector<std::uint32_t>& keys, std::uint32_t key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

const char* RafFileStruct::recordName(unsigned id)
{
    switch (id) {
    case 0x0100:
        return "RawImageFullSize";
    case 0x0121:
        return "RawImageSize";
    case 0x0130:
        return "FujiLayout";
    case 0x0131:
        return "CFAPattern";
    case 0x1005:
        return "ColorTemperature";
    case 0x1034:
        return "EXRMode";
    case 0x2FF0:
        return "WB_GRGBLevels";
    case 0xC000:
        return "RawImageSize2";
    default:
        return nullptr;
    }
}

const char* RafFileStruct::privateTagName(unsigned id)
{
    switch (id) {
    case 0xF000:
        return "FujiIFD";
    case 0xF001:
        return "ImageWidth";
    case 0xF002:
        return "ImageHeight";
    case 0xF003:
        return "BitsPerSample";
    case 0xF006:
        return "Packed";
    case 0xF007:
        return "ImageOffset";
    case 0xF008:
        return "ImageLength";
    case 0xF00A:
        return "BlackLevel";
    case 0xF00E:
        return "WhiteBalance";
    default:
        return nullptr;
    }
}

void RafFileStruct::cameraMatrices(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9])
{
    for (const MatrixRow& row : matrixRows())
        if (listed(row.keys, modelKey)) {
            std::copy(std::begin(row.first), std::end(row.first), first);
            std::copy(std::begin(row.second), std::end(row.second), second);
            return;
        }
    std::copy(std::begin(DefaultMatrix), std::end(DefaultMatrix), first);
    std::copy(std::begin(DefaultMatrix), std::end(DefaultMatrix), second);
}

RafFileStruct::Correction RafFileStruct::cameraCorrection(std::uint32_t modelKey)
{
    for (const CorrectionRow& row : correctionRows())
        if (listed(row.keys, modelKey))
            return row.correction;
    return Correction();
}

const std::vector<RafFileStruct::KnownModel>& RafFileStruct::knownModels()
{
    static const std::vector<KnownModel> models {
        { 0x31F2ABDC, "FinePix E550" },
        { 0x459FA6FD, "FinePix E900" },
        { 0xD52C5157, "FinePix F550EXR" },
        { 0x9B58AC89, "FinePix F600EXR" },
        { 0x5DB42419, "FinePix F700" },
        { 0x44AF1558, "FinePix F710" },
        { 0xE224A33C, "FinePix F770EXR" },
        { 0xA152CDF9, "FinePix F800EXR" },
        { 0x15CCF982, "FinePix HS10 HS11" },
        { 0xE99E1A5D, "FinePix HS20EXR" },
        { 0xD4FE33ED, "FinePix HS30EXR" },
        { 0x5BBEC64D, "FinePix HS50EXR" },
        { 0x52232450, "FinePix S1" },
        { 0x352F5DF6, "FinePix S200EXR" },
        { 0xF5F2B247, "FinePix S20Pro" },
        { 0xC6C3E6A2, "FinePix S3Pro" },
        { 0x92E413BC, "FinePix S5000" },
        { 0x942FD157, "FinePix S5500" },
        { 0x96696F0E, "FinePix S5600" },
        { 0xE3A8B97E, "FinePix S5Pro" },
        { 0x72FB3BBF, "FinePix S6000fd" },
        { 0xBA1BB4CF, "FinePix S6500fd" },
        { 0xD832AC04, "FinePix S9000" },
        { 0xDEF96EEF, "FinePix S9500" },
        { 0x7AE0214E, "FinePix SL1000" },
        { 0xE9FF7807, "FinePix X100" },
        { 0x7398358A, "FinePixS2Pro" },
        { 0x6214470A, "GFX 50S" },
        { 0xA7D4539C, "X-A1" },
        { 0x3EDD0226, "X-A2" },
        { 0x49DA32B0, "X-A3" },
        { 0xC3B89698, "X-E1" },
        { 0x5AB1C722, "X-E2" },
        { 0xF55A1FE0, "X-E2S" },
        { 0x0B611C90, "X-M1" },
        { 0x478D0442, "X-Pro1" },
        { 0xDE8455F8, "X-Pro2" },
        { 0xDF20234F, "X-S1" },
        { 0x9061B588, "X-T1" },
        { 0x1728B586, "X-T10" },
        { 0x0968E432, "X-T2" },
        { 0x3C05E645, "X-T20" },
        { 0x7D6A9104, "X10" },
        { 0xE244DB15, "X100F" },
        { 0x8F993FFE, "X100S" },
        { 0x11FDAA5D, "X100T" },
        { 0x5647C2C7, "X20" },
        { 0x4F5CF386, "X30" },
        { 0x6A134EA3, "XF1" },
        { 0x6F90CA35, "XQ1" },
        { 0xF6999B8F, "XQ2" },
    };
    return models;
}

} // namespace Nuvra::Document::FileFormat
