// The Samsung maker note: a bare directory whose value offsets count from its own start.

#include "formats/raw/srw/srwfilestruct.h"

#include "formats/fileformaterror.h"

namespace Nuvra::Document::FileFormat {

void SrwFileStruct::ReadMakerNote(PContainerNode root, unsigned offset, unsigned, std::set<unsigned>*)
{
    const long long back = Position();
    try {
        if (Seek(offset)) {
            const unsigned short count = ReadWord();
            if (count != 0) {
                const PContainerNode makerNote = root.GetOrAddSubContainer("TMP").GetOrAddSubContainer("MakerNote");
                for (unsigned short i = 0; i < count; ++i) {
                    PDataNode node;
                    GetTiffTag(node, int(offset));
                    SetMakerNoteDescription(node);
                    makerNote.AddNode(node);
                }
            }
        }
    } catch (const FileFormatError&) {
        // A damaged maker note keeps what was read before the damage.
    }
    if (back >= 0)
        Seek(static_cast<unsigned long long>(back));
}

void SrwFileStruct::SetMakerNoteDescription(PDataNode node)
{
    const unsigned id = node.GetAttribute("Id").toUInt();
    if (const char* name = samsungTagName(id))
        node->name = name;
    else
        node->name = "Unknown (" + QByteArray::number(id) + ")";
}

} // namespace Nuvra::Document::FileFormat
