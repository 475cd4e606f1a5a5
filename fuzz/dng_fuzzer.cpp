// libFuzzer harness of the DNG reader, fuzzed whole (see wholereaderfuzz.h): the image record,
// the full development with its thumbnail and the metadata; then the undeveloped sensor data.
// Seeds are small files of every layout and compression from make_dng.py.

#include "formats/raw/dng/fileformatdng.h"
#include "wholereaderfuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Nuvra::Fuzz::initWholeReaderFuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Nuvra::Document;
    using namespace Nuvra::Document::FileFormat;
    Nuvra::Fuzz::fuzzWholeReader<FileFormatDng>(data, size);
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const FileFormatDng format;
    Nuvra::DataStorage::PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata(new MetaData);
    format.LoadRawData(&device, plane, profile, metadata, nullptr);
    return 0;
}
