// libFuzzer harness of the Fujifilm raw reader, fuzzed whole (see wholereaderfuzz.h): the header,
// the record directory, the raw areas' directories and the preview's EXIF, the geometry check, the
// readers of every sensor layout with their row codecs, the demosaicing with the 45-degree turn,
// and the JPEG previews.

#include "formats/raw/raf/fileformatraf.h"
#include "wholereaderfuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Nuvra::Fuzz::initWholeReaderFuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Nuvra::Fuzz::fuzzWholeReader<Nuvra::Document::FileFormat::FileFormatRaf>(data, size);
}
