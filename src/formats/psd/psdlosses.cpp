/*
 * Turns the counters in a PsdFileStruct into translated sentences about what reading the file did
 * not keep. PsdReadLosses checks them in a fixed order, which is the order of the messages, and
 * adds nothing for those that are zero. CountedLoss picks the singular or plural text and puts the
 * number in; adjustment layers go through a table first, so that kinds with one name share one
 * message.
 */
#include "formats/psd/psdlosses.h"

#include "formats/fileformaterror.h"
#include "formats/psd/psdfilestruct.h"

#include <QtCore/QCoreApplication>

#include <map>
#include <vector>

namespace Nuvra::Document::FileFormat {

namespace {

// Links a record's key to the name shown for it. The name is the untranslated source text, which
// also serves to merge kinds and is translated only when the message is built.
struct AdjustmentKind
{
    unsigned key;
    const char* name;
};

// The adjustment records that arrive as the pixels they store (none), by the name a user knows
// them by; both Hue/Saturation keys under one name.
constexpr AdjustmentKind adjustmentKinds[] = {
    { FourCC("levl"), QT_TRANSLATE_NOOP("FileFormat", "Levels") },
    { FourCC("curv"), QT_TRANSLATE_NOOP("FileFormat", "Curves") },
    { FourCC("brit"), QT_TRANSLATE_NOOP("FileFormat", "Brightness/Contrast") },
    { FourCC("hue2"), QT_TRANSLATE_NOOP("FileFormat", "Hue/Saturation") },
    { FourCC("hue "), QT_TRANSLATE_NOOP("FileFormat", "Hue/Saturation") },
    { FourCC("blnc"), QT_TRANSLATE_NOOP("FileFormat", "Color Balance") },
    { FourCC("blwh"), QT_TRANSLATE_NOOP("FileFormat", "Black & White") },
    { FourCC("clrL"), QT_TRANSLATE_NOOP("FileFormat", "Color Lookup") },
    { FourCC("expA"), QT_TRANSLATE_NOOP("FileFormat", "Exposure") },
    { FourCC("vibA"), QT_TRANSLATE_NOOP("FileFormat", "Vibrance") },
    { FourCC("mixr"), QT_TRANSLATE_NOOP("FileFormat", "Channel Mixer") },
    { FourCC("phfl"), QT_TRANSLATE_NOOP("FileFormat", "Photo Filter") },
    { FourCC("selc"), QT_TRANSLATE_NOOP("FileFormat", "Selective Color") },
    { FourCC("grdm"), QT_TRANSLATE_NOOP("FileFormat", "Gradient Map") },
    { FourCC("post"), QT_TRANSLATE_NOOP("FileFormat", "Posterize") },
    { FourCC("thrs"), QT_TRANSLATE_NOOP("FileFormat", "Threshold") },
};

// The adjustment records of each kind above, in its order, then the pattern fills.
void addAdjustments(const std::map<unsigned, unsigned>& records, QStringList& losses)
{
    // Two passes: the first sums the counts per name, the second writes the messages. With 2
    // records of 'hue2' and 1 of 'hue ' the result is a single line for 3 Hue/Saturation layers.
    std::map<QString, unsigned> byName;
    // The map sorts by name, so the table's order is kept apart here.
    std::vector<const char*> order;
    for (const AdjustmentKind& kind : adjustmentKinds) {
        const auto found = records.find(kind.key);
        if (found == records.end())
            continue;
        // operator[] creates a missing sum as 0, so a name is queued at its first key only. This
        // relies on the counts in `records` being at least 1.
        if (byName[QString::fromLatin1(kind.name)] == 0)
            order.push_back(kind.name);
        byName[QString::fromLatin1(kind.name)] += found->second;
    }
    // CountedLoss fills %1 with the number; the arg after it then fills the lowest marker left,
    // %2, with the translated name.
    for (const char* name : order)
        losses << CountedLoss(byName[QString::fromLatin1(name)],
            QT_TRANSLATE_NOOP("FileFormat", "%1 %2 adjustment layer is read as an empty layer"),
            QT_TRANSLATE_NOOP("FileFormat", "%1 %2 adjustment layers are read as empty layers"))
                      .arg(QCoreApplication::translate(TranslationContext, name));
    // Pattern fills come in the same map but have no row in the table, since their sentence names
    // no adjustment.
    if (const auto found = records.find(FourCC("PtFl")); found != records.end())
        losses << CountedLoss(found->second,
            QT_TRANSLATE_NOOP("FileFormat", "%1 pattern fill layer is read as an empty layer"),
            QT_TRANSLATE_NOOP("FileFormat", "%1 pattern fill layers are read as empty layers"));
}

// %1 is the number of lost records, %2 the number declared; singular or plural follows the first,
// as in "1 of 12 layer records is lost".
constexpr const char* LostRecordOne
    = QT_TRANSLATE_NOOP("FileFormat", "%1 of %2 layer records is lost: the records end at a damaged one");
constexpr const char* LostRecordMany
    = QT_TRANSLATE_NOOP("FileFormat", "%1 of %2 layer records are lost: the records end at a damaged one");

} // namespace

QString CountedLoss(unsigned n, const char* one, const char* many)
{
    // QT_TRANSLATE_NOOP only marks a literal for extraction, so the lookup happens here, and it
    // finds a text only if TranslationContext is the context named in the macro. Any number but 1,
    // 0 included, takes the plural text.
    return QCoreApplication::translate(TranslationContext, n == 1 ? one : many).arg(n);
}

QString PsdClampedLoss()
{
    return QCoreApplication::translate(
        TranslationContext, QT_TRANSLATE_NOOP("FileFormat", "samples of a 32-bit file outside 0..1 are clamped"));
}

QStringList PsdReadLosses(const PsdFileStruct& file)
{
    QStringList losses;
    // A zero counter adds no line; without this test CountedLoss would report 0 layers.
    const auto add = [&](unsigned n, const char* one, const char* many) {
        if (n != 0)
            losses << CountedLoss(n, one, many);
    };
    // Does not go through `add` because the text has a second number to fill in, the declared
    // records.
    if (file.lostRecords != 0)
        losses << CountedLoss(file.lostRecords, LostRecordOne, LostRecordMany).arg(file.declaredRecords);
    add(file.unreadBlockRecords,
        QT_TRANSLATE_NOOP("FileFormat", "the blocks of %1 layer record after a damaged one are not read"),
        QT_TRANSLATE_NOOP("FileFormat", "the blocks of %1 layer records after a damaged one are not read"));
    add(file.unknownBlendRecords,
        QT_TRANSLATE_NOOP("FileFormat", "%1 layer in a blend mode that is not supported is read as Normal"),
        QT_TRANSLATE_NOOP("FileFormat", "%1 layers in blend modes that are not supported are read as Normal"));
    add(file.channelBlendIfRecords,
        QT_TRANSLATE_NOOP("FileFormat", "per-channel Blend If ranges of %1 layer are not kept"),
        QT_TRANSLATE_NOOP("FileFormat", "per-channel Blend If ranges of %1 layers are not kept"));
    add(file.groupBlendIfRecords, QT_TRANSLATE_NOOP("FileFormat", "Blend If ranges of %1 group are not kept"),
        QT_TRANSLATE_NOOP("FileFormat", "Blend If ranges of %1 groups are not kept"));
    add(file.fillOpacityRecords, QT_TRANSLATE_NOOP("FileFormat", "fill opacity of %1 layer is read as its opacity"),
        QT_TRANSLATE_NOOP("FileFormat", "fill opacity of %1 layers is read as their opacity"));
    addAdjustments(file.emptyAdjustments, losses);
    // Documents have neither clipping nor mask density and feather.
    add(file.clippedRecords, QT_TRANSLATE_NOOP("FileFormat", "%1 clipped layer is written unclipped"),
        QT_TRANSLATE_NOOP("FileFormat", "%1 clipped layers are written unclipped"));
    add(file.maskParameterRecords, QT_TRANSLATE_NOOP("FileFormat", "mask density and feather of %1 layer are not kept"),
        QT_TRANSLATE_NOOP("FileFormat", "mask density and feather of %1 layers are not kept"));
    // Paths live only in shapes layers, and documents have neither effects read from PSD nor
    // knockout; a fill without pixels has nothing to show but what the file's renderer draws.
    add(file.vectorMaskRecords, QT_TRANSLATE_NOOP("FileFormat", "vector mask of %1 layer is not kept"),
        QT_TRANSLATE_NOOP("FileFormat", "vector masks of %1 layers are not kept"));
    add(file.effectRecords, QT_TRANSLATE_NOOP("FileFormat", "layer effects of %1 layer are not kept"),
        QT_TRANSLATE_NOOP("FileFormat", "layer effects of %1 layers are not kept"));
    add(file.knockoutRecords, QT_TRANSLATE_NOOP("FileFormat", "knockout of %1 layer is not kept"),
        QT_TRANSLATE_NOOP("FileFormat", "knockout of %1 layers is not kept"));
    add(file.emptyFillRecords,
        QT_TRANSLATE_NOOP("FileFormat", "%1 fill layer without stored pixels is read as an empty layer"),
        QT_TRANSLATE_NOOP("FileFormat", "%1 fill layers without stored pixels are read as empty layers"));
    // Tested as a yes or no: the message comes once, however many samples were clamped.
    if (file.clampedSamples)
        losses << PsdClampedLoss();
    // Duotone files are read as their gray channel.
    if (file.colorMode == PsdFileStruct::DuotoneMode)
        losses << QCoreApplication::translate(
            TranslationContext, QT_TRANSLATE_NOOP("FileFormat", "duotone inks are not kept: the file is read as gray"));
    return losses;
}

} // namespace Nuvra::Document::FileFormat
