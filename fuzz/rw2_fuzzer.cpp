// libFuzzer harness of the Panasonic raw reader, fuzzed whole (see wholereaderfuzz.h): the tag
// walk, the geometry check, the unpacked, packed and compressed row codecs, the development pipeline and both
// thumbnail roads run from it.

#include "formats/raw/rw2/fileformatrw2.h"
#include "wholereaderfuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Nuvra::Fuzz::initWholeReaderFuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Nuvra::Fuzz::fuzzWholeReader<Nuvra::Document::FileFormat::FileFormatRw2>(data, size);
}
