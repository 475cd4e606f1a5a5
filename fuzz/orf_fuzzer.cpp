// libFuzzer harness of the Olympus raw reader, fuzzed whole (see wholereaderfuzz.h): the header
// magic, the IFD chain with the maker note and its sub-directories, the geometry check, the
// progressive and interlaced readers with their row codecs, the development pipeline, the
// half-size development and the embedded JPEG.

#include "formats/raw/orf/fileformatorf.h"
#include "wholereaderfuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Nuvra::Fuzz::initWholeReaderFuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Nuvra::Fuzz::fuzzWholeReader<Nuvra::Document::FileFormat::FileFormatOrf>(data, size);
}
