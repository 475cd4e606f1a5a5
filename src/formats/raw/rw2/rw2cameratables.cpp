// Per-camera tables of the Panasonic reader, keyed by the zlib crc32 of the camera's model text.
//
// Colour matrices (XYZ to camera, first under standard illuminant A, second under D65, in
// ten-thousandths): from Debian's rawtherapee-data 5.9 (GPL-3+), the dual-illuminant DCP profiles
// in /usr/share/rawtherapee/dcpprofiles where the camera has one with two matrices, otherwise the
// single "dcraw_matrix" of /usr/share/rawtherapee/camconst.json used for both illuminants. Cameras
// neither source lists keep the default matrix. The image-area corrections and tag names are the
// format's own.

#include "formats/raw/rw2/rw2filestruct.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace Nuvra::Document::FileFormat {

namespace {

struct TagName
{
    unsigned id;
    const char* name;
};

constexpr TagName PanasonicTags[] = {
    { 1, "Version" },
    { 2, "SensorWidth" },
    { 3, "SensorHeight" },
    { 4, "SensorTopBorder" },
    { 5, "SensorLeftBorder" },
    { 6, "ImageHeight" },
    { 7, "ImageWidth" },
    { 9, "Filters" },
    { 10, "BitsPerSample" },
    { 11, "Compression" },
    { 17, "RedBalance" },
    { 18, "BlueBalance" },
    { 23, "ISO" },
    { 28, "BlackLevelRed" },
    { 29, "BlackLevelGreen" },
    { 30, "BlackLevelBlue" },
    { 36, "WBRedLevel" },
    { 37, "WBGreenLevel" },
    { 38, "WBBlueLevel" },
    { 45, "CompressionParam" },
    { 46, "JpgFromRaw" },
    { 280, "RawDataOffset" },
};

constexpr std::int32_t Keep = -1;
// Keys of one row share its margins; 0x67D70032's right margin depends on the sensor width.
constexpr std::uint32_t VariableRightKey = 0x67D70032;

struct AreaRow
{
    std::initializer_list<std::uint32_t> keys;
    Rw2FileStruct::AreaCorrection area;
};

const AreaRow AreaRows[] = {
    { { 0x6CBFF4BE, 0x7E0A5B50 }, { 0, Keep, Keep, Keep } },
    { { 0x8EB4A507 }, { 0, 0, Keep, 0 } },
    { { VariableRightKey }, { 0, 0, Keep, 0 } },
    { { 0x7E37CFAC, 0xAC2BE7A0, 0xB530C037 }, { 0, 0, 8, 0 } },
    { { 0x314E5772 }, { 0, 0, 11, 0 } },
    { { 0x56B2F368 }, { 0, 0, 16, 0 } },
    { { 0x50526DAB }, { 0, 0, 17, 0 } },
    { { 0x4AE18166 }, { 0, 0, 28, 0 } },
    { { 0x60BAC42B }, { 0, 0, 32, 0 } },
    { { 0x46B46E87, 0x4BB3DF03, 0x51CDB120, 0xCF4E9CAE, 0xD2BA8EB9 }, { 0, 0, 42, 0 } },
    { { 0x5E89E599 }, { 0, 0, 42, 2 } },
    { { 0x6F790FE3 }, { 0, 0, 56, 6 } },
    { { 0x4792D4D8 }, { 0, 0, 57, 0 } },
    { { 0xFC50365B }, { 0, 0, 64, 0 } },
    { { 0xBFC3D00C, 0xC8C4E09A }, { 0, 0, 72, 0 } },
    { { 0xB44D9D1B }, { 0, 0, 126, 3 } },
    { { 0x49B62B74, 0x56A07539, 0x5D985EC1, 0x9DA95C9F, 0x9EA2A4EF, 0xCB7CD707, 0xD73506FA }, { 0, 0, 128, 0 } },
    { { 0x858C8EFF }, { 0, 0, 152, 0 } },
    { { 0x3CB4EF95 }, { 0, 0, 169, 0 } },
    { { 0x2140FD82 }, { 0, 0, 182, 0 } },
    { { 0x4CDE1B1A, 0xBF246821, 0xD5D74AA0 }, { 0, 0, 192, 0 } },
    { { 0xB60B2342 }, { 0, 0, 196, 0 } },
    { { 0x089E076B, 0x31A97B11, 0x3BD92B8C, 0x6CEF2BCA, 0x9776D5CE, 0xB554ACF2, 0xB8AE1415, 0xCFA92483 },
        { 0, 0, 208, 0 } },
    { { 0x5647CD14 }, { 0, 0, 210, 0 } },
    { { 0x0608CA2D }, { 0, 3, 15, 3 } },
    { { 0x10D030A4 }, { 0, 3, 39, 2 } },
    { { 0xCFA43EEE }, { 0, 4, 30, 0 } },
    { { 0x6CBF871B }, { 0, 9, 31, 0 } },
};

struct MatrixRow
{
    std::initializer_list<std::uint32_t> keys;
    std::array<std::int32_t, 9> first;
    std::array<std::int32_t, 9> second;
};

constexpr std::array<std::int32_t, 9> DefaultMatrix = { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 };

const MatrixRow MatrixRows[] = {
    { { 0x0608CA2D }, // DMC-FZ50 (published pair)
        { 9649, -4671, 453, -4460, 11162, 3805, -752, 1529, 6811 },
        { 7906, -2709, -594, -6231, 13351, 3220, -1922, 2631, 6537 } },
    { { 0x089E076B }, // DMC-GX80 (camconst.json, both illuminants)
        { 7771, -3020, -629, -4029, 11950, 2345, -822, 1976, 6119 },
        { 7771, -3020, -629, -4029, 11950, 2345, -822, 1976, 6119 } },
    { { 0x10D030A4 }, // DMC-LX2 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x2140FD82 }, // DMC-GH3 (camconst.json, both illuminants)
        { 6559, -1752, -491, -3672, 11407, 2586, -962, 1875, 5130 },
        { 6559, -1752, -491, -3672, 11407, 2586, -962, 1875, 5130 } },
    { { 0x314E5772 }, // DMC-L1 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x31A97B11, 0x3BD92B8C, 0x6CEF2BCA, 0x9776D5CE,
          0xB8AE1415 }, // DC-GX800 / DMC-G7 / DMC-GX7 / DMC-G80 / DMC-GF7 (published pair)
        { 8239, -3692, 251, -3913, 11077, 3267, -631, 1486, 7468 },
        { 7610, -2780, -576, -4614, 12195, 2733, -1375, 2393, 6490 } },
    { { 0x3CB4EF95, 0x858C8EFF }, // DMC-G3 / DMC-GX1 (published pair)
        { 6677, -2053, -634, -3371, 10566, 3253, -725, 1551, 6614 },
        { 6763, -1919, -863, -3868, 11515, 2684, -1216, 2387, 5879 } },
    { { 0x46B46E87, 0x4BB3DF03 }, // DMC-G10 / DMC-G2 (camconst.json, both illuminants)
        { 8310, -1811, -960, -4941, 12990, 2151, -1378, 2468, 6860 },
        { 8310, -1811, -960, -4941, 12990, 2151, -1378, 2468, 6860 } },
    { { 0x4792D4D8 }, // DMC-FZ28 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x49B62B74, 0x9DA95C9F }, // DMC-TZ80 / DC-FZ82 (camconst.json, both illuminants)
        { 8550, -2908, -842, -3195, 11529, 1881, -338, 1603, 4631 },
        { 8550, -2908, -842, -3195, 11529, 1881, -338, 1603, 4631 } },
    { { 0x4AE18166 }, // DMC-L10 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x4CDE1B1A }, // DMC-G6 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x50526DAB }, // DMC-FZ30 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x51CDB120, 0xC8C4E09A }, // DMC-GF1 / DMC-GF2 (camconst.json, both illuminants)
        { 7863, -2080, -668, -4623, 12331, 2578, -1020, 2066, 7266 },
        { 7863, -2080, -668, -4623, 12331, 2578, -1020, 2066, 7266 } },
    { { 0x5647CD14 }, // DMC-GH2 (camconst.json, both illuminants)
        { 7780, -2410, -806, -3913, 11724, 2484, -1018, 2390, 5298 },
        { 7780, -2410, -806, -3913, 11724, 2484, -1018, 2390, 5298 } },
    { { 0x56A07539 }, // DMC-GF5 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x56B2F368 }, // DMC-LX100 (camconst.json, both illuminants)
        { 8844, -3538, -768, -3709, 11762, 2200, -698, 1792, 5220 },
        { 8844, -3538, -768, -3709, 11762, 2200, -698, 1792, 5220 } },
    { { 0x5D985EC1 }, // DMC-LF1 (camconst.json, both illuminants)
        { 9379, -3267, -816, -3227, 11560, 1881, -926, 1928, 5340 },
        { 9379, -3267, -816, -3227, 11560, 1881, -926, 1928, 5340 } },
    { { 0x5E89E599 }, // DMC-FZ38 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x60BAC42B }, // DMC-LX7 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x67D70032 }, // DMC-LX3 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x6CBF871B }, // DMC-FZ18 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x6CBFF4BE }, // DMC-FZ1000 (DCP profile)
        { 8393, -3595, -84, -3960, 11894, 2333, -445, 1208, 6062 },
        { 7830, -2696, -763, -3325, 11667, 1866, -641, 1712, 4824 } },
    { { 0x6F790FE3 }, // DMC-FZ45 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x7E0A5B50 }, // DMC-FZ2000 (camconst.json, both illuminants)
        { 7386, -2443, -743, -3437, 11863, 1757, -608, 1660, 4766 },
        { 7386, -2443, -743, -3437, 11863, 1757, -608, 1660, 4766 } },
    { { 0x7E37CFAC, 0xAC2BE7A0 }, // DMC-LX15 / DMC-TZ100 (camconst.json, both illuminants)
        { 7790, -2736, -755, -3452, 11870, 1769, -628, 1647, 4898 },
        { 7790, -2736, -755, -3452, 11870, 1769, -628, 1647, 4898 } },
    { { 0x8EB4A507 }, // DMC-LX5 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0x9EA2A4EF }, // DMC-FZ330 (camconst.json, both illuminants)
        { 8378, -2798, -769, -3068, 11410, 1877, -538, 1792, 4623 },
        { 8378, -2798, -769, -3068, 11410, 1877, -538, 1792, 4623 } },
    { { 0xB23968EB }, // DMC-GM1 (camconst.json, both illuminants)
        { 6770, -1895, -744, -5232, 13145, 2303, -1664, 2691, 5703 },
        { 6770, -1895, -744, -5232, 13145, 2303, -1664, 2691, 5703 } },
    { { 0xB44D9D1B }, // DMC-FZ200 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0xB530C037 }, // DMC-CM1 (camconst.json, both illuminants)
        { 8770, -3194, -820, -2871, 11281, 1803, -513, 1552, 4434 },
        { 8770, -3194, -820, -2871, 11281, 1803, -513, 1552, 4434 } },
    { { 0xB554ACF2 }, // DMC-GM5 (camconst.json, both illuminants)
        { 8238, -3244, -679, -3921, 11814, 2384, -836, 2022, 5852 },
        { 8238, -3244, -679, -3921, 11814, 2384, -836, 2022, 5852 } },
    { { 0xB60B2342 }, // DMC-FZ100 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0xBF246821 }, // DMC-GH4 (camconst.json, both illuminants)
        { 7122, -2108, -512, -3155, 11201, 2231, -541, 1423, 5044 },
        { 7122, -2108, -512, -3155, 11201, 2231, -541, 1423, 5044 } },
    { { 0xBFC3D00C }, // DMC-GF3 (camconst.json, both illuminants)
        { 8074, -1846, -861, -5026, 12999, 2239, -1320, 2375, 7422 },
        { 8074, -1846, -861, -5026, 12999, 2239, -1320, 2375, 7422 } },
    { { 0xCB7CD707 }, // DMC-FZ150 (camconst.json, both illuminants)
        { 10435, -3208, -72, -2293, 10506, 2067, -486, 1725, 4682 },
        { 10435, -3208, -72, -2293, 10506, 2067, -486, 1725, 4682 } },
    { { 0xCE2E37BB }, // DMC-TZ70 (published pair)
        { 9863, -4626, 222, -2892, 10667, 2572, -234, 1167, 5981 },
        { 8802, -3135, -789, -3151, 11468, 1904, -550, 1745, 4810 } },
    { { 0xCF4E9CAE }, // DMC-GH1 (camconst.json, both illuminants)
        { 6360, -1557, -375, -4201, 11504, 3086, -1378, 2518, 5843 },
        { 6360, -1557, -375, -4201, 11504, 3086, -1378, 2518, 5843 } },
    { { 0xCFA43EEE }, // DMC-FZ8 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0xCFA92483 }, // DMC-GF6 (neither source lists it: the default)
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 },
        { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 } },
    { { 0xD2BA8EB9 }, // DMC-G1 (camconst.json, both illuminants)
        { 7477, -1615, -651, -5016, 12769, 2506, -1380, 2475, 7240 },
        { 7477, -1615, -651, -5016, 12769, 2506, -1380, 2475, 7240 } },
    { { 0xD5D74AA0 }, // DMC-G5 (camconst.json, both illuminants)
        { 7122, -2092, -419, -4643, 11769, 3283, -1363, 2413, 5944 },
        { 7122, -2092, -419, -4643, 11769, 3283, -1363, 2413, 5944 } },
    { { 0xD73506FA }, // DMC-TZ60 (camconst.json, both illuminants)
        { 8607, -2822, -808, -3755, 11930, 2049, -820, 2060, 5224 },
        { 8607, -2822, -808, -3755, 11930, 2049, -820, 2060, 5224 } },
    { { 0xFC50365B }, // DMC-GX8 (camconst.json, both illuminants)
        { 7564, -2263, -606, -3149, 11238, 2177, -540, 1435, 4853 },
        { 7564, -2263, -606, -3149, 11238, 2177, -540, 1435, 4853 } },
};

// The model text of every key above.
const Rw2FileStruct::KnownModel KnownModelRows[] = {
    { 0x0608CA2D, "DMC-FZ50" },
    { 0x089E076B, "DMC-GX80" },
    { 0x10D030A4, "DMC-LX2" },
    { 0x2140FD82, "DMC-GH3" },
    { 0x314E5772, "DMC-L1" },
    { 0x31A97B11, "DC-GX800" },
    { 0x3BD92B8C, "DMC-G7" },
    { 0x3CB4EF95, "DMC-G3" },
    { 0x46B46E87, "DMC-G10" },
    { 0x4792D4D8, "DMC-FZ28" },
    { 0x49B62B74, "DMC-TZ80" },
    { 0x4AE18166, "DMC-L10" },
    { 0x4BB3DF03, "DMC-G2" },
    { 0x4CDE1B1A, "DMC-G6" },
    { 0x50526DAB, "DMC-FZ30" },
    { 0x51CDB120, "DMC-GF1" },
    { 0x5647CD14, "DMC-GH2" },
    { 0x56A07539, "DMC-GF5" },
    { 0x56B2F368, "DMC-LX100" },
    { 0x5D985EC1, "DMC-LF1" },
    { 0x5E89E599, "DMC-FZ38" },
    { 0x60BAC42B, "DMC-LX7" },
    { 0x67D70032, "DMC-LX3" },
    { 0x6CBF871B, "DMC-FZ18" },
    { 0x6CBFF4BE, "DMC-FZ1000" },
    { 0x6CEF2BCA, "DMC-GX7" },
    { 0x6F790FE3, "DMC-FZ45" },
    { 0x7E0A5B50, "DMC-FZ2000" },
    { 0x7E37CFAC, "DMC-LX15" },
    { 0x858C8EFF, "DMC-GX1" },
    { 0x8EB4A507, "DMC-LX5" },
    { 0x9776D5CE, "DMC-G80" },
    { 0x9DA95C9F, "DC-FZ82" },
    { 0x9EA2A4EF, "DMC-FZ330" },
    { 0xAC2BE7A0, "DMC-TZ100" },
    { 0xB23968EB, "DMC-GM1" },
    { 0xB44D9D1B, "DMC-FZ200" },
    { 0xB530C037, "DMC-CM1" },
    { 0xB554ACF2, "DMC-GM5" },
    { 0xB60B2342, "DMC-FZ100" },
    { 0xB8AE1415, "DMC-GF7" },
    { 0xBF246821, "DMC-GH4" },
    { 0xBFC3D00C, "DMC-GF3" },
    { 0xC8C4E09A, "DMC-GF2" },
    { 0xCB7CD707, "DMC-FZ150" },
    { 0xCE2E37BB, "DMC-TZ70" },
    { 0xCF4E9CAE, "DMC-GH1" },
    { 0xCFA43EEE, "DMC-FZ8" },
    { 0xCFA92483, "DMC-GF6" },
    { 0xD2BA8EB9, "DMC-G1" },
    { 0xD5D74AA0, "DMC-G5" },
    { 0xD73506FA, "DMC-TZ60" },
    { 0xFC50365B, "DMC-GX8" },
};

} // namespace

const std::vector<Rw2FileStruct::KnownModel>& Rw2FileStruct::knownModels()
{
    static const std::vector<KnownModel> models(std::begin(KnownModelRows), std::end(KnownModelRows));
    return models;
}

const char* Rw2FileStruct::panasonicTagName(unsigned id)
{
    for (const TagName& tag : PanasonicTags)
        if (tag.id == id)
            return tag.name;
    return nullptr;
}

bool Rw2FileStruct::areaCorrection(std::uint32_t modelKey, std::uint32_t rawWidth, AreaCorrection& correction)
{
    for (const AreaRow& row : AreaRows) {
        if (std::find(row.keys.begin(), row.keys.end(), modelKey) == row.keys.end())
            continue;
        correction = row.area;
        if (modelKey == VariableRightKey)
            correction.right = rawWidth == 4060 ? 78 : rawWidth == 3836 ? 42 : rawWidth == 3724 ? 57 : Keep;
        return true;
    }
    return false;
}

void Rw2FileStruct::cameraMatrices(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9])
{
    const std::array<std::int32_t, 9>* a = &DefaultMatrix;
    const std::array<std::int32_t, 9>* b = &DefaultMatrix;
    for (const MatrixRow& row : MatrixRows)
        if (std::find(row.keys.begin(), row.keys.end(), modelKey) != row.keys.end()) {
            a = &row.first;
            b = &row.second;
            break;
        }
    std::copy(a->begin(), a->end(), first);
    std::copy(b->begin(), b->end(), second);
}

} // namespace Nuvra::Document::FileFormat
