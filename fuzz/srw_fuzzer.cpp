// libFuzzer harness of the Samsung raw reader, fuzzed whole (see wholereaderfuzz.h): recognition,
// the tag walk with the maker note, the row-offset table, the camera table, the geometry check, the
// uncompressed, block and Huffman row codecs, the paired layout, the development pipeline and the
// JPEG previews.

#include "formats/raw/srw/fileformatsrw.h"
#include "wholereaderfuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Nuvra::Fuzz::initWholeReaderFuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Nuvra::Fuzz::fuzzWholeReader<Nuvra::Document::FileFormat::FileFormatSRW>(data, size);
}
