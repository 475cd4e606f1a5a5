// libFuzzer harness of the Nikon raw reader, fuzzed whole (see wholereaderfuzz.h): the TIFF walk
// with the maker note in both forms, its rebuilt entries and Capture records, the decode table and
// tone curve builders, the geometry check, the packed, padded and Huffman row codecs, the
// development pipeline, the previews and the half-size development.

#include "formats/raw/nef/fileformatnef.h"
#include "wholereaderfuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Nuvra::Fuzz::initWholeReaderFuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Nuvra::Fuzz::fuzzWholeReader<Nuvra::Document::FileFormat::FileFormatNef>(data, size);
}
