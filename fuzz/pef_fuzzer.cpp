// libFuzzer harness of the Pentax raw reader, fuzzed whole (see wholereaderfuzz.h): recognition,
// the tag walk with the maker note and its Huffman table, the geometry check, the plain, packed and
// Huffman row codecs, the development pipeline and the JPEG previews.

#include "formats/raw/pef/fileformatpef.h"
#include "wholereaderfuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Nuvra::Fuzz::initWholeReaderFuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Nuvra::Fuzz::fuzzWholeReader<Nuvra::Document::FileFormat::FileFormatPef>(data, size);
}
