#pragma once

// The save record of TIFF files: compression, byte order, pixel order, how the image is cut (one
// piece, strips or tiles) and the sample depth, beside the features of every record. The cut is
// worked out from the image size, never chosen: one piece below WholeImagePixels, strips while
// a row fits StripBytes, tiles otherwise. Stored choices come from "FileOptions/Tiff/..." when
// the record is made on the application's thread; elsewhere (batch) the defaults apply. JPEG
// compression is offered only for 8-bit samples without a written alpha channel. Asked for a
// panel, the record has it made last (AttachPanel: the file dialogs' SaveOptionsTiff).

#include "base/settings.h"
#include "formats/filesaveoptionsbase.h"

#include "base/types.h"

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsTiff : public FileSaveOptionsBase
{
public:
    // Compression codes of the format.
    static constexpr unsigned short CompressionNone = 1;
    static constexpr unsigned short CompressionLZW = 5;
    static constexpr unsigned short CompressionJpeg = 7;
    static constexpr unsigned short CompressionDeflate = 8;
    static constexpr unsigned short CompressionDeflateOld = 32946;
    static constexpr unsigned short CompressionPackBits = 32773;
    // Bits of enabledCompressions.
    static constexpr unsigned char EnableNone = 0x01, EnableLZW = 0x02, EnablePackBits = 0x04, EnableDeflate = 0x08,
                                   EnableJpeg = 0x10;
    enum Division : unsigned { WholeImage = 0, Strips = 1, Tiles = 2 };

    static constexpr unsigned long long WholeImagePixels = 5000000;
    static constexpr unsigned StripBytes = 32u << 20;
    static constexpr unsigned MaxRowsPerStrip = 320;
    static constexpr unsigned DefaultRowsPerStrip = 20;
    static constexpr unsigned JpegRowsPerStrip = 16;
    static constexpr unsigned DefaultTileSide = 64;
    static constexpr unsigned MinTileSide = 16;
    static constexpr unsigned MaxTileSide = 640;
    static constexpr unsigned DefaultQuality = 100;
    static constexpr unsigned MaxQuality = 100;

    FileSaveOptionsTiff(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
        const Nuvra::Detail::SizeT<int>& size, BaseCaps present, LostFeatures lost, bool withWidget);

    // A stored or asked compression code as the record keeps it: 32946 is Deflate, unknown is none.
    static unsigned short NormalizedCompression(unsigned code) noexcept;

    unsigned jpegQuality = DefaultQuality;
    unsigned short compression = CompressionNone;
    unsigned short planarConfig = 1;
    DataStorage::ColorSpace colorSpace;
    unsigned short byteOrder = 0x4949;
    unsigned division = WholeImage;
    unsigned tileWidth = DefaultTileSide;
    unsigned tileHeight = DefaultTileSide;
    unsigned rowsPerStrip = DefaultRowsPerStrip;
    unsigned char enabledCompressions = EnableNone | EnableLZW | EnablePackBits | EnableDeflate;
    bool wholeImageAllowed = false;
    unsigned short bitsPerSample = 8;
    bool stripsAllowed = false;
    unsigned minRowsPerStrip = 1;
    unsigned maxRowsPerStrip = 0;

protected:
    void StoreSettings(ISettings& settings) const override;

private:
    void loadOptions();
};

} // namespace Nuvra::Document::FileFormat
