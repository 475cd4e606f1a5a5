#pragma once

// A value that Qt's stream format holds (a QVariant written by QDataStream), checked before Qt
// reads it: Qt's reader allocates what a length or count declares before it finds whether the
// bytes are there, and follows nested lists as deep as they go. The check walks the value
// without allocating anything, over the bytes it actually has.

#include <QtCore/QByteArrayView>
#include <QtCore/QDataStream>

namespace Nuvra::Platform {

// How deep lists and maps may nest in a checked value; settings hold a list of lists at most.
constexpr int MaxStreamedVariantNesting = 16;

// What the check finds of a streamed value, from the best to the worst.
enum class StreamedValue {
    Fits, // a whole value of the kinds read here: Qt's reader may decode it
    NotRead, // of a kind not read here (a type unknown here, a font, a zone name no zone has)
    DoesNotFit, // its declared lengths or counts reach past its bytes, or it nests too deep
};

// Whether bytes begin with one whole value of the kinds read here, as written with stream version
// (Qt_4_0 for INI text's @Variant, Qt_5_6 for its @DateTime): each declared length and count
// within the bytes, no deeper than the nesting limit. The same kinds are the ones the settings
// writer writes, so that what it writes reads back. Bytes after the value are ignored, as Qt's
// reader ignores them.
StreamedValue CheckStreamedVariant(QByteArrayView bytes, QDataStream::Version version);

inline bool StreamedVariantFits(QByteArrayView bytes, QDataStream::Version version)
{
    return CheckStreamedVariant(bytes, version) == StreamedValue::Fits;
}

} // namespace Nuvra::Platform
