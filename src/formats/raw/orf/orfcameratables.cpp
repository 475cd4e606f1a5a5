// The per-camera and lens tables of the Olympus reader.
//
// Colour matrices are XYZ-to-camera in ten-thousandths, first for 2850 K, then for 6500 K, keyed by
// zlib crc32 of the trimmed model text (knownModels() lists the text of each key; the tests
// recompute every key). Sources: reference values for the E-M5 and E-PM1 groups, the TG-4 and the
// E-520; the others from Debian's rawtherapee-data 5.9 (GPL-3+): the matrices of a DCP profile
// (both of a dual-illuminant one, the single one for both otherwise), else camconst.json's
// "dcraw_matrix" for both. Cameras neither lists keep the default matrix, like an unknown camera.
// Lens records (shortest and longest focal length, largest aperture at each) come from the lens
// names of Debian's libimage-exiftool-perl 12.57 Olympus.pm (GPL-1+ or Artistic), keyed by maker,
// model and sub-model byte; the reference rows override.

#include "formats/raw/orf/orffilestruct.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Nuvra::Document::FileFormat {

namespace {

struct MatrixRow
{
    std::vector<std::uint32_t> keys;
    std::int32_t first[9];
    std::int32_t second[9];
};

const std::vector<MatrixRow>& matrixRows()
{
    // clang-format off
    static const std::vector<MatrixRow> rows {
    // E-M10MarkII, E-P5, E-PL5, E-M10, E-M5, E-PM2, E-M1MarkII (reference values)
    { { 0x04799821, 0x51133BD7, 0x62AABD5D, 0x9CAF7E4A, 0xAE7F57CB, 0xE5D519BF, 0xE8B0BE5D }, { 9033, -3597, 260, -2351, 9700, 3111, -181, 807, 5838 }, { 8380, -2630, -639, -2887, 10725, 2496, -627, 1427, 5438 } },
    // E-PL8, E-PL7 (camconst.json dcraw_matrix of E-PL8)
    { { 0x1C1BC1E0, 0x8CA4DC71 }, { 9197, -3190, -659, -2606, 10830, 2039, -458, 1250, 5457 }, { 9197, -3190, -659, -2606, 10830, 2039, -458, 1250, 5457 } },
    // E-P1, E-P2 (single-illuminant DCP profile of E-P2)
    { { 0x567EFFCE, 0xCF77AE74 }, { 9811, -2635, -1164, -5567, 13441, 2336, -1377, 2484, 7579 }, { 9811, -2635, -1164, -5567, 13441, 2336, -1377, 2484, 7579 } },
    // E-PM1, E-PL3, E-P3 (reference values)
    { { 0x7CDC4805, 0x8BC91868, 0xB8709EE2 }, { 7726, -2728, 476, -2861, 9864, 3509, -782, 1950, 6453 }, { 7575, -2159, -571, -3722, 11341, 2725, -1434, 2819, 6271 } },
    // XZ-2, XZ-10: no licensed calibration at hand; the default matrix.
    // TG-4 (reference values)
    { { 0x116072F6 }, { 12823, -6212, 38, -1790, 9648, 2519, 129, 749, 6077 }, { 11426, -4159, -1126, -2066, 10678, 1593, -120, 1327, 4998 } },
    // E-3: no licensed calibration at hand; the default matrix.
    // E-M5MarkII (dual-illuminant DCP profile of E-M5MarkII)
    { { 0x1CFF9A4E }, { 14475, -6494, 611, -3960, 14001, 3637, -214, 746, 7340 }, { 7282, -2054, -347, -3247, 10525, 3175, -790, 1486, 6662 } },
    // E-20,E-20N,E-20P: no licensed calibration at hand; the default matrix.
    // XZ-1 (single-illuminant DCP profile of XZ-1)
    { { 0x3F2209E2 }, { 10365, -3734, -591, -1770, 9480, 2698, -676, 1865, 5353 }, { 10365, -3734, -591, -1770, 9480, 2698, -676, 1865, 5353 } },
    // E-PL1: no licensed calibration at hand; the default matrix.
    // SH-2 (camconst.json dcraw_matrix of SH-2)
    { { 0x6E88A847 }, { 10156, -3426, -1077, -2611, 11177, 1624, -385, 1592, 5080 }, { 10156, -3426, -1077, -2611, 11177, 1624, -385, 1592, 5080 } },
    // E-30: no licensed calibration at hand; the default matrix.
    // SP500UZ: no licensed calibration at hand; the default matrix.
    // PEN-F (camconst.json dcraw_matrix of PEN-F)
    { { 0x976A8E59 }, { 9476, -3182, -765, -2613, 10958, 1893, -449, 1315, 5268 }, { 9476, -3182, -765, -2613, 10958, 1893, -449, 1315, 5268 } },
    // E-450: no licensed calibration at hand; the default matrix.
    // E-M1 (camconst.json dcraw_matrix of E-M1)
    { { 0xA91293D2 }, { 7687, -1984, -606, -4327, 11928, 2721, -1381, 2339, 6452 }, { 7687, -1984, -606, -4327, 11928, 2721, -1381, 2339, 6452 } },
    // SP310: no licensed calibration at hand; the default matrix.
    // E-510 (dual-illuminant DCP profile of E-510)
    { { 0xC64D47A2 }, { 9871, -3613, -344, -6469, 14130, 2555, -1000, 1613, 7810 }, { 8785, -2528, -1033, -7639, 15624, 2112, -1782, 2300, 7817 } },
    // E-410: no licensed calibration at hand; the default matrix.
    // C8080WZ: no licensed calibration at hand; the default matrix.
    // SP350: no licensed calibration at hand; the default matrix.
    // C5050Z: no licensed calibration at hand; the default matrix.
    // E-300: no licensed calibration at hand; the default matrix.
    // E-500: no licensed calibration at hand; the default matrix.
    // E-520 (reference values)
    { { 0xED601461 }, { 9534, -3490, -418, -6423, 14193, 2424, -964, 1588, 7287 }, { 8344, -2322, -1020, -7596, 15635, 2048, -1748, 2269, 7287 } },
    // E-620: no licensed calibration at hand; the default matrix.
    // E-1 (single-illuminant DCP profile of E-1)
    { { 0xF8E4CCEC }, { 12444, -4294, -1278, -5726, 14187, 1618, -1872, 3963, 8216 }, { 12444, -4294, -1278, -5726, 14187, 1618, -1872, 3963, 8216 } },
    // E-PL2: no licensed calibration at hand; the default matrix.
    // E-5: no licensed calibration at hand; the default matrix.
    };
    // clang-format on
    return rows;
}

constexpr std::int32_t DefaultMatrix[9] = { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 };

struct Lens
{
    unsigned char maker, model, subModel;
    float shortest, longest, apertureShort, apertureLong;
};

// clang-format off
constexpr Lens Lenses[] = {
    { 0, 1, 0, 50.0f, 50.0f, 2.0f, 2.0f }, // Olympus Zuiko Digital ED 50mm F2.0 Macro
    { 0, 2, 0, 150.0f, 150.0f, 2.0f, 2.0f }, // Olympus Zuiko Digital ED 150mm F2.0
    { 0, 3, 0, 300.0f, 300.0f, 2.8f, 2.8f }, // Olympus Zuiko Digital ED 300mm F2.8
    { 0, 5, 0, 14.0f, 54.0f, 2.8f, 3.5f }, // Olympus Zuiko Digital 14-54mm F2.8-3.5
    { 0, 6, 0, 50.0f, 200.0f, 2.8f, 3.5f }, // Olympus Zuiko Digital ED 50-200mm F2.8-3.5
    { 0, 7, 0, 11.0f, 22.0f, 2.8f, 3.5f }, // Olympus Zuiko Digital 11-22mm F2.8-3.5
    { 0, 15, 0, 7.0f, 14.0f, 4.0f, 4.0f }, // Olympus Zuiko Digital ED 7-14mm F4.0
    { 0, 17, 0, 35.0f, 100.0f, 2.0f, 2.0f }, // Olympus Zuiko Digital Pro ED 35-100mm F2.0
    { 0, 18, 0, 14.0f, 45.0f, 3.5f, 5.6f }, // Olympus Zuiko Digital 14-45mm F3.5-5.6
    { 0, 20, 0, 35.0f, 35.0f, 3.5f, 3.5f }, // Olympus Zuiko Digital 35mm F3.5 Macro
    { 0, 22, 0, 17.5f, 45.0f, 3.5f, 5.6f }, // Olympus Zuiko Digital 17.5-45mm F3.5-5.6
    { 0, 23, 0, 14.0f, 42.0f, 3.5f, 5.6f }, // Olympus Zuiko Digital ED 14-42mm F3.5-5.6
    { 0, 24, 0, 40.0f, 150.0f, 4.0f, 5.6f }, // Olympus Zuiko Digital ED 40-150mm F4.0-5.6
    { 0, 30, 0, 50.0f, 200.0f, 2.8f, 3.5f }, // Olympus Zuiko Digital ED 50-200mm F2.8-3.5 SWD
    { 0, 31, 0, 12.0f, 60.0f, 2.8f, 4.0f }, // Olympus Zuiko Digital ED 12-60mm F2.8-4.0 SWD
    { 0, 32, 0, 14.0f, 35.0f, 2.0f, 2.0f }, // Olympus Zuiko Digital ED 14-35mm F2.0 SWD
    { 0, 33, 0, 25.0f, 25.0f, 2.8f, 2.8f }, // Olympus Zuiko Digital 25mm F2.8
    { 0, 34, 0, 9.0f, 18.0f, 4.0f, 5.6f }, // Olympus Zuiko Digital ED 9-18mm F4.0-5.6
    { 0, 35, 0, 14.0f, 54.0f, 2.8f, 3.5f }, // Olympus Zuiko Digital 14-54mm F2.8-3.5 II
    { 0, 1, 1, 40.0f, 150.0f, 3.5f, 4.5f }, // Olympus Zuiko Digital 40-150mm F3.5-4.5
    { 0, 5, 1, 90.0f, 250.0f, 2.8f, 2.8f }, // Olympus Zuiko Digital Pro ED 90-250mm F2.8
    { 0, 6, 1, 8.0f, 8.0f, 3.5f, 3.5f }, // Olympus Zuiko Digital ED 8mm F3.5 Fisheye
    { 0, 7, 1, 18.0f, 180.0f, 3.5f, 6.3f }, // Olympus Zuiko Digital 18-180mm F3.5-6.3
    { 0, 8, 1, 70.0f, 300.0f, 4.0f, 5.6f }, // Olympus Zuiko Digital 70-300mm F4.0-5.6
    { 0, 10, 1, 300.0f, 300.0f, 6.3f, 6.3f }, // Kenko Tokina Reflex 300mm F6.3 MF Macro
    { 0, 1, 10, 14.0f, 42.0f, 3.5f, 5.6f }, // Olympus M.Zuiko Digital ED 14-42mm F3.5-5.6
    { 0, 2, 10, 17.0f, 17.0f, 2.8f, 2.8f }, // Olympus M.Zuiko Digital 17mm F2.8 Pancake
    { 0, 3, 10, 14.0f, 150.0f, 4.0f, 5.6f }, // Olympus M.Zuiko Digital ED 14-150mm F4.0-5.6 [II]
    { 0, 4, 10, 9.0f, 18.0f, 4.0f, 5.6f }, // Olympus M.Zuiko Digital ED 9-18mm F4.0-5.6
    { 0, 5, 10, 14.0f, 42.0f, 3.5f, 5.6f }, // Olympus M.Zuiko Digital ED 14-42mm F3.5-5.6 L
    { 0, 6, 10, 40.0f, 150.0f, 4.0f, 5.6f }, // Olympus M.Zuiko Digital ED 40-150mm F4.0-5.6
    { 0, 7, 10, 12.0f, 12.0f, 2.0f, 2.0f }, // Olympus M.Zuiko Digital ED 12mm F2.0
    { 0, 8, 10, 75.0f, 300.0f, 4.8f, 6.7f }, // Olympus M.Zuiko Digital ED 75-300mm F4.8-6.7
    { 0, 9, 10, 14.0f, 42.0f, 3.5f, 5.6f }, // Olympus M.Zuiko Digital 14-42mm F3.5-5.6 II
    { 0, 10, 10, 12.0f, 50.0f, 3.5f, 6.3f }, // Olympus M.Zuiko Digital ED 12-50mm F3.5-6.3 EZ
    { 0, 11, 10, 45.0f, 45.0f, 1.8f, 1.8f }, // Olympus M.Zuiko Digital 45mm F1.8
    { 0, 12, 10, 60.0f, 60.0f, 2.8f, 2.8f }, // Olympus M.Zuiko Digital ED 60mm F2.8 Macro
    { 0, 13, 10, 14.0f, 42.0f, 3.5f, 5.6f }, // Olympus M.Zuiko Digital 14-42mm F3.5-5.6 II R
    { 0, 14, 10, 40.0f, 150.0f, 4.0f, 5.6f }, // Olympus M.Zuiko Digital ED 40-150mm F4.0-5.6 R
    { 0, 15, 10, 75.0f, 75.0f, 1.8f, 1.8f }, // Olympus M.Zuiko Digital ED 75mm F1.8
    { 0, 16, 10, 17.0f, 17.0f, 1.8f, 1.8f }, // Olympus M.Zuiko Digital 17mm F1.8
    { 0, 18, 10, 75.0f, 300.0f, 4.8f, 6.7f }, // Olympus M.Zuiko Digital ED 75-300mm F4.8-6.7 II
    { 0, 19, 10, 12.0f, 40.0f, 2.8f, 2.8f }, // Olympus M.Zuiko Digital ED 12-40mm F2.8 Pro
    { 1, 1, 0, 18.0f, 50.0f, 3.5f, 5.6f }, // Sigma 18-50mm F3.5-5.6 DC
    { 1, 2, 0, 55.0f, 200.0f, 4.0f, 5.6f }, // Sigma 55-200mm F4.0-5.6 DC
    { 1, 3, 0, 18.0f, 125.0f, 3.5f, 5.6f }, // Sigma 18-125mm F3.5-5.6 DC
    { 1, 4, 0, 18.0f, 125.0f, 3.5f, 5.6f }, // Sigma 18-125mm F3.5-5.6 DC
    { 1, 5, 0, 30.0f, 30.0f, 1.4f, 1.4f }, // Sigma 30mm F1.4 EX DC HSM
    { 1, 6, 0, 50.0f, 500.0f, 4.0f, 6.3f }, // Sigma APO 50-500mm F4.0-6.3 EX DG HSM
    { 1, 7, 0, 105.0f, 105.0f, 2.8f, 2.8f }, // Sigma Macro 105mm F2.8 EX DG
    { 1, 8, 0, 150.0f, 150.0f, 2.8f, 2.8f }, // Sigma APO Macro 150mm F2.8 EX DG HSM
    { 1, 9, 0, 18.0f, 50.0f, 2.8f, 2.8f }, // Sigma 18-50mm F2.8 EX DC Macro
    { 1, 10, 0, 24.0f, 24.0f, 1.8f, 1.8f }, // Sigma 24mm F1.8 EX DG Aspherical Macro
    { 1, 11, 0, 135.0f, 400.0f, 4.5f, 5.6f }, // Sigma APO 135-400mm F4.5-5.6 DG
    { 1, 12, 0, 300.0f, 800.0f, 5.6f, 5.6f }, // Sigma APO 300-800mm F5.6 EX DG HSM
    { 1, 13, 0, 30.0f, 30.0f, 1.4f, 1.4f }, // Sigma 30mm F1.4 EX DC HSM
    { 1, 14, 0, 50.0f, 500.0f, 4.0f, 6.3f }, // Sigma APO 50-500mm F4.0-6.3 EX DG HSM
    { 1, 15, 0, 10.0f, 20.0f, 4.0f, 5.6f }, // Sigma 10-20mm F4.0-5.6 EX DC HSM
    { 1, 16, 0, 70.0f, 200.0f, 2.8f, 2.8f }, // Sigma APO 70-200mm F2.8 II EX DG Macro HSM
    { 1, 17, 0, 50.0f, 50.0f, 1.4f, 1.4f }, // Sigma 50mm F1.4 EX DG HSM
    { 1, 1, 10, 30.0f, 30.0f, 2.8f, 2.8f }, // Sigma 30mm F2.8 EX DN
    { 1, 2, 10, 19.0f, 19.0f, 2.8f, 2.8f }, // Sigma 19mm F2.8 EX DN
    { 1, 3, 10, 30.0f, 30.0f, 2.8f, 2.8f }, // Sigma 30mm F2.8 DN | A
    { 1, 4, 10, 19.0f, 19.0f, 2.8f, 2.8f }, // Sigma 19mm F2.8 DN | A
    { 1, 5, 10, 60.0f, 60.0f, 2.8f, 2.8f }, // Sigma 60mm F2.8 DN | A
    { 2, 1, 0, 14.0f, 50.0f, 2.8f, 3.5f }, // Leica D Vario Elmarit 14-50mm F2.8-3.5 Asph.
    { 2, 2, 0, 25.0f, 25.0f, 1.4f, 1.4f }, // Leica D Summilux 25mm F1.4 Asph.
    { 2, 3, 0, 14.0f, 50.0f, 3.8f, 5.6f }, // Leica D Vario Elmar 14-50mm F3.8-5.6 Asph. Mega OIS
    { 2, 4, 0, 14.0f, 150.0f, 3.5f, 5.6f }, // Leica D Vario Elmar 14-150mm F3.5-5.6
    { 2, 3, 1, 14.0f, 50.0f, 3.8f, 5.6f }, // Leica D Vario Elmar 14-50mm F3.8-5.6 Asph.
    { 2, 1, 10, 14.0f, 45.0f, 3.5f, 5.6f }, // Lumix G Vario 14-45mm F3.5-5.6 Asph. Mega OIS
    { 2, 2, 10, 45.0f, 200.0f, 4.0f, 5.6f }, // Lumix G Vario 45-200mm F4.0-5.6 Mega OIS
    { 2, 3, 10, 14.0f, 140.0f, 4.0f, 5.8f }, // Lumix G Vario HD 14-140mm F4.0-5.8 Asph. Mega OIS
    { 2, 4, 10, 7.0f, 14.0f, 4.0f, 4.0f }, // Lumix G Vario 7-14mm F4.0 Asph.
    { 2, 5, 10, 20.0f, 20.0f, 1.7f, 1.7f }, // Lumix G 20mm F1.7 Asph.
    { 2, 6, 10, 45.0f, 45.0f, 2.8f, 2.8f }, // Leica DG Macro-Elmarit 45mm F2.8 Asph. Mega OIS
    { 2, 7, 10, 14.0f, 42.0f, 3.5f, 5.6f }, // Lumix G Vario 14-42mm F3.5-5.6 Asph. Mega OIS
    { 2, 8, 10, 8.0f, 8.0f, 3.5f, 3.5f }, // Lumix G Fisheye 8mm F3.5
    { 2, 9, 10, 100.0f, 300.0f, 4.0f, 5.6f }, // Lumix G Vario 100-300mm F4.0-5.6 Mega OIS
    { 2, 10, 10, 14.0f, 14.0f, 2.5f, 2.5f }, // Lumix G 14mm F2.5 Asph.
    { 2, 11, 10, 12.5f, 12.5f, 12.0f, 12.0f }, // Lumix G 12.5mm F12 3D
    { 2, 12, 10, 25.0f, 25.0f, 1.4f, 1.4f }, // Leica DG Summilux 25mm F1.4 Asph.
    { 2, 13, 10, 45.0f, 175.0f, 4.0f, 5.6f }, // Lumix G X Vario PZ 45-175mm F4.0-5.6 Asph. Power OIS
    { 2, 14, 10, 14.0f, 42.0f, 3.5f, 5.6f }, // Lumix G X Vario PZ 14-42mm F3.5-5.6 Asph. Power OIS
    { 2, 15, 10, 12.0f, 35.0f, 2.8f, 2.8f }, // Lumix G X Vario 12-35mm F2.8 Asph. Power OIS
    { 2, 16, 10, 45.0f, 150.0f, 4.0f, 5.6f }, // Lumix G Vario 45-150mm F4.0-5.6 Asph. Mega OIS
    { 2, 17, 10, 35.0f, 100.0f, 2.8f, 2.8f }, // Lumix G X Vario 35-100mm F2.8 Power OIS
    { 2, 18, 10, 14.0f, 42.0f, 3.5f, 5.6f }, // Lumix G Vario 14-42mm F3.5-5.6 II Asph. Mega OIS
    { 2, 19, 10, 14.0f, 140.0f, 3.5f, 5.6f }, // Lumix G Vario 14-140mm F3.5-5.6 Asph. Power OIS
    { 3, 1, 0, 14.0f, 50.0f, 2.8f, 3.5f }, // Leica D Vario Elmarit 14-50mm F2.8-3.5 Asph.
    { 3, 2, 0, 25.0f, 25.0f, 1.4f, 1.4f }, // Leica D Summilux 25mm F1.4 Asph.
};
// clang-format on

} // namespace

QList<float> OrfFileStruct::GetLensType(unsigned char maker, unsigned char model, unsigned char subModel)
{
    for (const Lens& lens : Lenses)
        if (lens.maker == maker && lens.model == model && lens.subModel == subModel)
            return { lens.shortest, lens.longest, lens.apertureShort, lens.apertureLong };
    return {};
}

void OrfFileStruct::cameraMatrices(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9])
{
    for (const MatrixRow& row : matrixRows())
        if (std::find(row.keys.begin(), row.keys.end(), modelKey) != row.keys.end()) {
            std::copy(std::begin(row.first), std::end(row.first), first);
            std::copy(std::begin(row.second), std::end(row.second), second);
            return;
        }
    std::copy(std::begin(DefaultMatrix), std::end(DefaultMatrix), first);
    std::copy(std::begin(DefaultMatrix), std::end(DefaultMatrix), second);
}

const std::vector<OrfFileStruct::KnownModel>& OrfFileStruct::knownModels()
{
    static const std::vector<KnownModel> models {
        { 0x04799821, "E-M10MarkII" },
        { 0x51133BD7, "E-P5" },
        { 0x62AABD5D, "E-PL5" },
        { 0x9CAF7E4A, "E-M10" },
        { 0xAE7F57CB, "E-M5" },
        { 0xE5D519BF, "E-PM2" },
        { 0xE8B0BE5D, "E-M1MarkII" },
        { 0x1C1BC1E0, "E-PL8" },
        { 0x8CA4DC71, "E-PL7" },
        { 0x567EFFCE, "E-P1" },
        { 0xCF77AE74, "E-P2" },
        { 0x7CDC4805, "E-PM1" },
        { 0x8BC91868, "E-PL3" },
        { 0xB8709EE2, "E-P3" },
        { 0xA62B5858, "XZ-2" },
        { 0xBAE07E7C, "XZ-10" },
        { 0x116072F6, "TG-4" },
        { 0x16EAADC0, "E-3" },
        { 0x1CFF9A4E, "E-M5MarkII" },
        { 0x31C86CCA, "E-20,E-20N,E-20P" },
        { 0x3F2209E2, "XZ-1" },
        { 0x65C77944, "E-PL1" },
        { 0x6E88A847, "SH-2" },
        { 0x6FA9F73C, "E-30" },
        { 0x722C1F9F, "SP500UZ" },
        { 0x976A8E59, "PEN-F" },
        { 0xA3E3E891, "E-450" },
        { 0xA91293D2, "E-M1" },
        { 0xB4352173, "SP310" },
        { 0xC64D47A2, "E-510" },
        { 0xC78F2D95, "E-410" },
        { 0xCE37CB7B, "C8080WZ" },
        { 0xD059E477, "SP350" },
        { 0xD7BCBF54, "C5050Z" },
        { 0xDBDB0A51, "E-300" },
        { 0xDF5676E3, "E-500" },
        { 0xED601461, "E-520" },
        { 0xEF26AA38, "E-620" },
        { 0xF8E4CCEC, "E-1" },
        { 0xFCCE28FE, "E-PL2" },
        { 0xFF8908F5, "E-5" },
    };
    return models;
}

} // namespace Nuvra::Document::FileFormat
