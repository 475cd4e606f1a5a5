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

// True when bytes begin with one whole value of the kinds settings hold, as written with stream
// version (Qt_4_0 for INI text's @Variant, Qt_5_6 for its @DateTime): each declared length and
// count within the bytes, no deeper than the nesting limit. A value of any other type (a type
// named by name, a time zone looked up by its name, a type unknown here) is not checked and
// counts as not fitting. Bytes after the value are ignored, as Qt's reader ignores them.
bool StreamedVariantFits(QByteArrayView bytes, QDataStream::Version version);

} // namespace Nuvra::Platform
