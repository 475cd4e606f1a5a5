// Per-camera and per-lens tables of the Samsung reader, keyed by the zlib crc32 of the model text.
//
// Colour matrices (XYZ to camera, first under standard illuminant A, second under D65, in
// ten-thousandths): the cameras with published pairs carry them; of the others, Debian's
// rawtherapee-data 5.9 (GPL-3+) lists the NX3000 in /usr/share/rawtherapee/camconst.json
// ("dcraw_matrix", used for both illuminants); cameras it does not list keep the default matrix.

#include "formats/raw/srw/srwfilestruct.h"

#include <algorithm>
#include <array>

namespace Nuvra::Document::FileFormat {

namespace {

struct TagName
{
    unsigned id;
    const char* name;
};

// Ids are unique, so the order of rows does not affect samsungTagName. The spellings do matter:
// readMakerValues asks for LensType, WB_RGGBLevelsUncorrected and WB_RGGBLevelsBlack by exactly
// these names.
constexpr TagName SamsungTags[] = {
    { 0x0001, "MakerNoteVersion" },
    { 0x0043, "CameraTemperature" },
    { 0xA001, "FirmwareName" },
    { 0xA003, "LensType" },
    { 0xA004, "LensFirmware" },
    { 0xA010, "SensorAreas" },
    { 0xA011, "ColorSpace" },
    { 0xA012, "SmartRange" },
    { 0xA013, "ExposureCompensation" },
    { 0xA014, "ISO" },
    { 0xA018, "ExposureTime" },
    { 0xA019, "FNumber" },
    { 0xA01A, "FocalLengthIn35mmFormat" },
    { 0xA020, "EncryptionKey" },
    { 0xA021, "WB_RGGBLevelsUncorrected" },
    { 0xA022, "WB_RGGBLevelsAuto" },
    { 0xA023, "WB_RGGBLevelsIlluminator1" },
    { 0xA024, "WB_RGGBLevelsIlluminator2" },
    { 0xA028, "WB_RGGBLevelsBlack" },
    { 0xA030, "ColorMatrix" },
    { 0xA031, "ColorMatrixSRGB" },
    { 0xA032, "ColorMatrixAdobeRGB" },
    { 0xA040, "ToneCurve1" },
    { 0xA041, "ToneCurve2" },
    { 0xA042, "ToneCurve3" },
    { 0xA043, "ToneCurve4" },
};

// Shortest and longest focal length in millimetres, then the largest aperture at each end. The
// position is the key, as lens id n uses row n - 1, so rows must not be sorted, dropped or merged,
// not even the two equal 45 mm rows of ids 10 and 11.
constexpr std::array<float, 4> LensRows[] = {
    { 30, 30, 2.0f, 2.0f },
    { 18, 55, 3.5f, 5.6f },
    { 50, 200, 4.0f, 5.6f },
    { 20, 50, 3.5f, 5.6f },
    { 20, 20, 2.8f, 2.8f },
    { 18, 200, 3.5f, 6.3f },
    { 60, 60, 2.8f, 2.8f },
    { 16, 16, 2.4f, 2.4f },
    { 85, 85, 1.4f, 1.4f },
    { 45, 45, 1.8f, 1.8f },
    { 45, 45, 1.8f, 1.8f },
    { 12, 24, 4.0f, 5.6f },
};

// One matrix pair shared by up to four model keys. A row naming fewer keys has its other slots
// filled with 0 by aggregate initialisation.
struct MatrixRow
{
    std::array<std::uint32_t, 4> keys; // unused slots 0
    std::array<std::int32_t, 9> first;
    std::array<std::int32_t, 9> second;
};

// In ten-thousandths, so 19627 stands for 1.9627.
constexpr std::array<std::int32_t, 9> DefaultMatrix = { 19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492 };

// A row that names DefaultMatrix twice gives the same result as having no row. A key should stand
// in one row only, because the search stops at the first match.
constexpr MatrixRow MatrixRows[] = {
    { { 0x05AC4120 }, { 12389, -4375, -380, -566, 8728, 2203, 308, 1234, 4957 },
        { 12093, -3557, -1155, -1000, 9534, 1733, -22, 1787, 4576 } },
    { { 0x0B259D50, 0x867964A6, 0xEA92DA86, 0xF0EA6BEE }, DefaultMatrix, DefaultMatrix },
    { { 0x199032BE, 0xE8333098, 0xF12801D9, 0xF389EBC7 }, DefaultMatrix, DefaultMatrix },
    { { 0x9DEEB8CF }, DefaultMatrix, DefaultMatrix },
    { { 0xA6F9AEBE, 0xF467175C }, { 13298, -6099, -296, -5243, 16153, -1235, -508, 1220, 7758 },
        { 10686, -4042, -1052, -3595, 13238, 276, -464, 1259, 5931 } },
    { { 0xAAAC415F }, DefaultMatrix, DefaultMatrix },
    { { 0xAFA38892, 0xD8A4B804, 0xF36EBF80 }, { 11681, -4928, -648, -5013, 13274, 1891, -444, 1358, 9125 },
        { 10332, -3234, -1168, -6111, 14639, 1520, -1352, 2647, 8331 } },
    { { 0xB399FA35 }, { 8060, -2933, -761, -4504, 12890, 1762, -630, 1489, 5227 },
        { 8060, -2933, -761, -4504, 12890, 1762, -630, 1489, 5227 } },
};

const SrwFileStruct::KnownModel KnownModelRows[] = {
    { 0x05AC4120, "WB2000" },
    { 0x0B259D50, "NX2000" },
    { 0x867964A6, "EK-GN120" },
    { 0xEA92DA86, "NX30" },
    { 0xF0EA6BEE, "NX300" },
    { 0x199032BE, "NX1000" },
    { 0xE8333098, "NX210" },
    { 0xF12801D9, "NX200" },
    { 0xF389EBC7, "NX20" },
    { 0x9DEEB8CF, "EX2F" },
    { 0xA6F9AEBE, "NX1" },
    { 0xF467175C, "NX500" },
    { 0xAAAC415F, "EX1" },
    { 0xAFA38892, "NX11" },
    { 0xD8A4B804, "NX10" },
    { 0xF36EBF80, "NX100" },
    { 0xB399FA35, "NX3000" },
};

} // namespace

// Returns a pointer to a string literal, which the caller must not free, or null for an id outside
// the table.
const char* SrwFileStruct::samsungTagName(unsigned id)
{
    for (const TagName& tag : SamsungTags)
        if (tag.id == id)
            return tag.name;
    return nullptr;
}

// Ids count from 1: id 2 gives 18, 55, 3.5, 5.6. Id 0 and ids above 12 give an empty list; 0 has
// to be refused before the subtraction, where it would wrap to a huge index.
QList<float> SrwFileStruct::GetLensType(std::uint32_t lensId)
{
    if (lensId == 0 || lensId > std::size(LensRows))
        return {};
    const std::array<float, 4>& row = LensRows[lensId - 1];
    return QList<float>(row.begin(), row.end());
}

void SrwFileStruct::cameraMatrices(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9])
{
    const std::array<std::int32_t, 9>* a = &DefaultMatrix;
    const std::array<std::int32_t, 9>* b = &DefaultMatrix;
    // Key 0 would match the unused slots of the first row that has one and return that camera's
    // matrices, so it goes straight to the default. As an example of a match, 0xF467175C sits in
    // the second slot of the fifth row, which yields the pair starting 13298 and 10686.
    if (modelKey != 0)
        for (const MatrixRow& row : MatrixRows)
            if (std::find(row.keys.begin(), row.keys.end(), modelKey) != row.keys.end()) {
                a = &row.first;
                b = &row.second;
                break;
            }
    std::copy(a->begin(), a->end(), first);
    std::copy(b->begin(), b->end(), second);
}

// The vector is built on the first call and lives until the program ends, so the reference stays
// valid.
const std::vector<SrwFileStruct::KnownModel>& SrwFileStruct::knownModels()
{
    static const std::vector<KnownModel> models(std::begin(KnownModelRows), std::end(KnownModelRows));
    return models;
}

} // namespace Nuvra::Document::FileFormat
