// libFuzzer harness of the BMP reader, fuzzed whole (see wholereaderfuzz.h).
// The palette, run-length and bit-field decoders all run from it; the thumbnail reads at a reduced scale.

#include "formats/bmp/fileformatbmp.h"
#include "wholereaderfuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Nuvra::Fuzz::initWholeReaderFuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Nuvra::Fuzz::fuzzWholeReader<Nuvra::Document::FileFormat::FileFormatBMP>(data, size);
}
