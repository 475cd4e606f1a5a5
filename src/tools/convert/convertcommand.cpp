#include "tools/convert/convertcommand.h"

#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/snapshots.h"
#include "formats/fileformatbase.h"
#include "formats/fileformaterror.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "platform/filenames.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtGui/QImage>

#include <algorithm>
#include <exception>
#include <new>

namespace Nuvra::Tools {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

namespace {

// The options of a target that keeps layers, from a source whose format reads documents: the
// document's layers over the merged plane. Null when either format has no layers, and the plane
// alone is saved; null with the reason in `error` when the layered read fails, which fails the
// conversion: a flat file in its place would lose the layers without a word.
// What the source's read and the target's options do not keep is added to `read` and `written`,
// each line with the file it concerns.
SaveOptionsPtr layeredOptions(FileFormatManager& registry, const QString& in, const QString& out,
    const PixelPlane& plane, QString& error, QStringList& read, QStringList& written)
{
    const unsigned side = unsigned(std::max(plane.width(), plane.height()));
    const FileFormatBase* target = registry.GetCodec(ExtensionOfPath(out), FileFormatManager::ActionSave, side, true);
    const FileFormatBase* source = registry.GetCodec(ExtensionOfPath(in), FileFormatManager::ActionLoad, side, false);
    if (!target || !source || !target->FormatCaps().testFlag(CapLayers))
        return {};
    QFile file(in);
    snapshots_t snapshots;
    if (!source->LoadData(&file, snapshots, nullptr) || snapshots.snapshots.empty()) {
        error = source->LastError().isEmpty() ? Translate(BadFileFormatText) : source->LastError();
        return {};
    }
    for (const QString& loss : source->TakeLosses())
        read << in + QStringLiteral(": ") + loss;
    // Nothing renders thumbnails here: the one a document was read with is a lossy copy (a JPEG
    // resource, the native format's DCT tiles) that a target taking it would code once more at
    // every conversion. Without it the target makes its own from the plane it writes.
    for (const SnapshotInfo& snapshot : snapshots.snapshots)
        if (snapshot.document && snapshot.document->GetRoot())
            snapshot.document->GetRoot()->UpdateThumbnail(QImage(), false, QString());
    BaseCaps present;
    LostFeatures lost;
    target->CollectFeatures(snapshots, plane, present, lost);
    SaveOptionsPtr options = target->CreateNativeSaveOptions(
        plane.channelSet(DataStorage::FilterColor | DataStorage::FilterExtra).colorSpace(), plane.colorChannelType(),
        plane.size(), present, lost);
    if (!options)
        return {};
    options->targetPath = out;
    options->targetDevice = nullptr;
    target->FinalizeSaveOptions(options, snapshots, plane);
    for (const QString& loss : target->TakeLosses())
        written << out + QStringLiteral(": ") + loss;
    return options;
}

// Why a format that saves files of the target's extension cannot take an image of `side`: its
// limit and, when another format of its kind (layered or not) takes that size, that one.
QString sizeRefusal(const FileFormatManager& registry, const FileFormatBase& target, unsigned side)
{
    const FileFormatBase* larger = nullptr;
    const bool layers = target.FormatCaps().testFlag(CapLayers);
    for (const FileFormatBase* format : registry.Formats())
        if (format->FormatCaps().testFlag(CapSave) && format->FormatCaps().testFlag(CapLayers) == layers
            && format->MaxImageSize() >= side && (!larger || format->MaxImageSize() < larger->MaxImageSize()))
            larger = format;
    const QString name = QString::fromLatin1(target.DefaultExtension()).toUpper();
    if (!larger)
        return QCoreApplication::translate(
            TranslationContext, "The image size cannot be stored in a %1 file: it holds at most %2 pixels a side.")
            .arg(name)
            .arg(target.MaxImageSize());
    return QCoreApplication::translate(TranslationContext,
        "The image size cannot be stored in a %1 file: it holds at most %2 pixels a side; a %3 file holds more.")
        .arg(name)
        .arg(target.MaxImageSize())
        .arg(QString::fromLatin1(larger->DefaultExtension()).toUpper());
}

// What reading the flat image lost, which every target gets; the registry does not name the
// format that read it, and only that one holds losses of this thread's read.
QStringList planeLosses(const FileFormatManager& registry, const QString& in)
{
    QStringList losses;
    for (const FileFormatBase* format : registry.Formats())
        for (const QString& loss : format->TakeLosses())
            losses << in + QStringLiteral(": ") + loss;
    return losses;
}

// Everything after the arguments are checked: reading, the options and the save.
int convert(FileFormatManager& registry, const QString& in, const QString& out, QTextStream& errors)
{
    PixelPlane plane;
    shared_ptr<MetaData> metadata(new MetaData);
    if (!registry.LoadPlane(in, plane, metadata, nullptr, nullptr)) {
        errors << "lentiko-convert: " << in << ": " << registry.lastError << "\n";
        return ConvertFailed;
    }
    const QStringList flatLosses = planeLosses(registry, in);
    const unsigned side = unsigned(std::max(plane.width(), plane.height()));
    if (const FileFormatBase* target = registry.GetCodec(ExtensionOfPath(out), FileFormatManager::ActionSave, 0, true);
        target && target->MaxImageSize() < side) {
        errors << "lentiko-convert: " << out << ": " << sizeRefusal(registry, *target, side) << "\n";
        return ConvertFailed;
    }
    QString layeredError;
    QStringList losses;
    QStringList written;
    SaveOptionsPtr options = layeredOptions(registry, in, out, plane, layeredError, losses, written);
    if (!layeredError.isEmpty()) {
        errors << "lentiko-convert: " << in << ": the layers cannot be read: " << layeredError << "\n";
        return ConvertFailed;
    }
    // The source's losses of both reads, each said once (where the layered read says it), then
    // the target's.
    for (const QString& loss : flatLosses)
        if (!losses.contains(loss))
            losses << loss;
    losses << written;
    if (!options)
        options = registry.GetNativeSaveOptions(out, plane, metadata);
    if (!options) {
        errors << "lentiko-convert: " << out << ": " << Translate(BadFileFormatText) << "\n";
        return ConvertFailed;
    }
    if (!registry.Save(options, nullptr)) {
        errors << "lentiko-convert: " << out << ": " << registry.lastError << "\n";
        return ConvertFailed;
    }
    // The file is written; what it could not take is said, one line a kind of loss.
    for (const QString& loss : losses)
        errors << "lentiko-convert: " << loss << "\n";
    return ConvertOk;
}

} // namespace

int RunConvert(FileFormatManager& registry, const QStringList& arguments, QTextStream& errors)
{
    if (arguments.size() != 2) {
        errors << "usage: lentiko-convert [--layered] IN OUT\n";
        return ConvertUsage;
    }
    const QString& in = arguments[0];
    const QString& out = arguments[1];
    for (const QString& name : { in, out }) {
        if (Platform::HoldsUncarriedBytes(name)) {
            errors << "lentiko-convert: " << Platform::ShownFileName(name)
                   << ": the name is not valid UTF-8 and cannot be carried through this program; rename the file\n";
            return ConvertFailed;
        }
    }
    if (registry.Formats().empty()) {
        errors << "lentiko-convert: this build knows no file format yet\n";
        return ConvertFailed;
    }
    // The steps between reading and saving (collecting the features, copying the layers into the
    // options) run outside the formats' own guards: what they throw ends the conversion here.
    try {
        return convert(registry, in, out, errors);
    } catch (const std::bad_alloc&) {
        errors << "lentiko-convert: " << in << ": " << Translate("Memory insufficient.") << "\n";
    } catch (const std::exception& error) {
        errors << "lentiko-convert: " << in << ": " << Translate(UnknownExceptionText) << " (" << error.what() << ")\n";
    }
    return ConvertFailed;
}

} // namespace Nuvra::Tools
