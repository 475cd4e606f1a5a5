// libFuzzer harness of the Radiance HDR reader, fuzzed whole (see wholereaderfuzz.h).
// The flat and run-length scanline decoders and the range mapping all run from it.

#include "formats/hdr/fileformathdr.h"
#include "wholereaderfuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Nuvra::Fuzz::initWholeReaderFuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Nuvra::Fuzz::fuzzWholeReader<Nuvra::Document::FileFormat::FileFormatHDR>(data, size);
}
