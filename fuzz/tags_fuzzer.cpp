// libFuzzer harness of the tag engine: the input is read as a TIFF-structured stream (directory
// chains with EXIF, GPS, private, IPTC and XMP blocks), its embedded images are listed, the tree
// goes into a document's metadata and its IPTC section is written back and parsed again. The input
// is also parsed as a bare IPTC block. Nothing may crash, hang or allocate beyond the input's
// bounds; the readers must leave the device where they found it.

#include "document/metadata.h"
#include "formats/metadatatree.h"
#include "formats/metadatatreeconvert.h"
#include "formats/tiff/tagsfilestruct.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
}

void readTags(const QByteArray& data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
    PContainerNode root;
    tags.ReadMetaData(root);
    tags.GetImageDataList(root);
    if (tags.Position() != 8 && data.size() >= 8)
        __builtin_trap();

    shared_ptr<MetaData> metadata(new MetaData);
    NodeContainerToMetaData(metadata, root);
    const QByteArray iptc = TagsFileStruct::WriteIPTC(metadata);
    PContainerNode again;
    TagsFileStruct::ParseIPTC(again, iptc);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(quietMessages);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    readTags(bytes);
    PContainerNode root;
    TagsFileStruct::ParseIPTC(root, bytes);
    return 0;
}
