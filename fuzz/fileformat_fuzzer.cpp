// libFuzzer harness of the file-format framework's parsing primitives: the byte reader walks the
// input under a script that the input itself supplies (single values, positioned reads, buffers of
// every sample type, seeks), the metadata tree is built from the input and carried into a
// document's metadata and back, the file's own dates are taken from it, and a profile read from
// it goes through the content comparison. Nothing may crash, hang or read outside its data; a
// positioned read must leave the position where it was.

#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/basereadwrite.h"
#include "formats/fileformatbase.h"
#include "formats/fileformaterror.h"
#include "formats/metadatatree.h"
#include "formats/metadatatreeconvert.h"
#include "formats/timetags.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

constexpr int MaxSteps = 256;
constexpr int MaxNodes = 512;

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
}

template <class T> void readBuffer(BaseReadWrite& reader, unsigned count)
{
    std::vector<T> buffer(count);
    const long long got = reader.ReadBuffer(buffer.data(), count);
    if (got < 0 || got > count)
        __builtin_trap();
}

template <class T> void readRow(BaseReadWrite& reader, unsigned count)
{
    std::vector<T> buffer(count);
    const int got = reader.ReadDecoded(buffer.data(), count);
    if (got < -1 || got > int(count))
        __builtin_trap();
}

// One scripted read; the script comes from the data being read.
void step(BaseReadWrite& reader)
{
    const unsigned op = reader.GetChar();
    switch (op % 16) {
    case 0:
        reader.ReadWord();
        break;
    case 1:
        reader.ReadLong();
        break;
    case 2:
        reader.ReadLongLong();
        break;
    case 3:
        reader.ReadFloat();
        break;
    case 4:
        reader.ReadDouble();
        break;
    case 5: {
        unsigned long long pos = reader.ReadLong();
        const long long before = reader.Position();
        try {
            reader.ReadLongLong(pos);
        } catch (const FileFormatError&) {
        }
        if (reader.Position() != before)
            __builtin_trap();
        break;
    }
    case 6: {
        unsigned long long pos = reader.ReadLongLong();
        std::vector<unsigned char> bytes(reader.GetChar());
        const long long before = reader.Position();
        reader.ReadBuffer(bytes.data(), (long long)bytes.size(), pos);
        if (reader.Position() != before)
            __builtin_trap();
        break;
    }
    case 7:
        readBuffer<unsigned short>(reader, reader.ReadWord());
        break;
    case 8:
        readBuffer<uint24>(reader, reader.ReadWord());
        break;
    case 9:
        readBuffer<float24>(reader, reader.ReadWord());
        break;
    case 10:
        readBuffer<double>(reader, reader.ReadWord());
        break;
    case 11:
        readRow<float16>(reader, reader.ReadWord());
        break;
    case 12:
        readRow<unsigned int>(reader, reader.ReadWord());
        break;
    case 13:
        reader.Skip(static_cast<short>(reader.ReadWord()));
        break;
    case 14:
        reader.ungetChar(static_cast<unsigned char>(op));
        reader.GetChar();
        break;
    default:
        reader.byteOrder
            = reader.byteOrder == BaseReadWrite::BigEndian ? BaseReadWrite::LittleEndian : BaseReadWrite::BigEndian;
        break;
    }
}

void walkBytes(const QByteArray& data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite reader(
        &buffer, data.isEmpty() || (data[0] & 1) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    try {
        for (int i = 0; i < MaxSteps; ++i)
            step(reader);
    } catch (const FileFormatError&) {
        // The data ended: a short single value is refused, never read as garbage.
    }
}

// A tree from the data: each byte opens a container, closes one, or adds a value, with names and
// values cut from the data that follows.
PContainerNode treeOf(const QByteArray& data)
{
    PContainerNode root;
    std::vector<PContainerNode> open { root };
    int at = 0;
    for (int nodes = 0; at < data.size() && nodes < MaxNodes; ++nodes) {
        const unsigned char code = static_cast<unsigned char>(data[at++]);
        const int length = code >> 4;
        const QByteArray text = data.mid(at, length);
        at += length;
        switch (code & 3) {
        case 0: {
            PContainerNode child(text);
            open.back().AddNode(child);
            open.push_back(child);
            break;
        }
        case 1:
            if (open.size() > 1)
                open.pop_back();
            break;
        case 2:
            open.back().AddNode(PDataNode(text, QString::fromUtf8(text)));
            break;
        default: {
            PDataNode node = open.back().GetDataNode(text);
            node->name = text;
            node.AddValue(code);
            open.back().AddNode(node);
            break;
        }
        }
    }
    return root;
}

void walkTree(const QByteArray& data)
{
    const PContainerNode tree = treeOf(data);
    shared_ptr<MetaData> metadata(new MetaData);
    NodeContainerToMetaData(metadata, tree);
    PContainerNode back;
    MetaDataSectionToNodeContainer(back, metadata->Root());
    tree.FindContainer(data.left(64));
    back.GetDataNode(data.left(8)).GetUCharValue(data.size() % 7);

    // The file's own dates, as a reader would leave them.
    MetaDataSection* exif = metadata.ExclusiveData()->rwGetSection("/EXIF").ExclusiveData();
    exif->SetValue("DateTimeOriginal", QString::fromLatin1(data.left(32)));
    SetTimeTags(metadata, QDateTime(), QDateTime());
}

void walkProfile(const uint8_t* data, size_t size)
{
    ProfilePtr profile(new Nuvra::CMM::cProfile);
    if (!profile->Load(data, static_cast<unsigned long>(size)))
        return;
    for (int space = 0; space <= 5; ++space) {
        ProfilePtr checked = profile;
        FileFormatBase::VerificationProfile(checked, space);
    }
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
    walkBytes(bytes);
    walkTree(bytes);
    walkProfile(data, size);
    return 0;
}
