#pragma once

// One Pentax raw file (".pef"): a TIFF file whose IFD0 holds the sensor strips and whose EXIF
// maker note ("AOC" or "PENTAX" form) holds the camera's levels, white point, model id, lens id
// and, in compressed files, the Huffman table of the sensor data. Previews are the JPEGs of IFD1
// and IFD2.
//
// Made for one operation on one thread (raw/rawfilestruct.h). Besides the shared geometry check,
// CheckImage refuses what the Pentax tags can make unreadable: a white point with a green level of
// 0, colour codes beyond a three-colour filter, and for compressed data a Huffman table that is
// missing or is no prefix code.

#include "formats/raw/rawfilestruct.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat {

class PefFileStruct : public RawFileStruct
{
public:
    static constexpr std::uint32_t HuffmanCompression = 65535;
    static constexpr std::uint32_t PackedCompression = 32773;
    static constexpr int HuffmanLengths = 16;
    // Bytes of the table before its code words.
    static constexpr int HuffmanHeader = 14;

    explicit PefFileStruct(QIODevice* device);

    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned offset, unsigned length, std::set<unsigned>* visited) override;
    void SetMakerNoteDescription(PDataNode node) override;

    void SetCodec() override;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
        DataStorage::ProgressData* progress) override;
    std::list<std::pair<unsigned, unsigned>> GetSizesOfImages(PContainerNode root) override;
    void CheckImage() override;

    // The table's counts per code length and symbols in code order from the bytes of the maker
    // note's "HuffmanTable" entry, read in byteOrder; throws "Read error!" for a short table or a
    // length outside 1..16. A later table replaces an earlier one.
    void ReadHuffmanTable(const QByteArray& table, unsigned short byteOrder);
    // Whether counts per length describe a complete-or-partial prefix code of at least one code.
    static bool isPrefixCode(const std::vector<unsigned char>& bits);

    // Static tables (pefcameratables.cpp).
    static QList<float> GetLensType(std::uint32_t lensId);
    static const char* pentaxTagName(unsigned id);
    static void cameraMatrices(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9]);
    struct Margins
    {
        std::uint32_t top, left, right, bottom;
    };
    static bool cameraMargins(std::uint32_t modelKey, Margins& margins);
    struct KnownModel
    {
        std::uint32_t id;
        std::uint32_t key;
        const char* model;
    };
    static const std::vector<KnownModel>& knownModels();

    std::uint32_t compression = 0;
    std::vector<unsigned char> huffmanBits;
    std::vector<unsigned char> huffmanValues;

private:
    void readIfd0(const PContainerNode& ifd0);
    void readMakerValues(const PContainerNode& makerNote);

    bool m_whitePointBroken = false;
    bool m_patternBroken = false;
};

} // namespace Nuvra::Document::FileFormat
