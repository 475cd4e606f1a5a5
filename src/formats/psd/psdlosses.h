#pragma once

// What a layered read of a PSD or PSB file found but the document does not keep, as the lines a
// layered conversion says: one translated line a kind of loss, with its count.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Nuvra::Document::FileFormat {

class PsdFileStruct;

// `one` when `n` is 1, else `many`, translated in the formats' context, its %1 the count. The
// singular and the plural are texts of their own: the command-line tool loads no catalogue, so
// its lines are the source texts.
QString CountedLoss(unsigned n, const char* one, const char* many);

// The losses of the records read into `file`, in a fixed order.
QStringList PsdReadLosses(const PsdFileStruct& file);
// The line said once a 32-bit sample read (of a layer or of the merged image) was clamped.
QString PsdClampedLoss();

} // namespace Nuvra::Document::FileFormat
