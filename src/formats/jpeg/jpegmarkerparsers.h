#pragma once

// The libjpeg marker processors that collect a stream's metadata while its header is read: APP1
// (EXIF and XMP), APP2 (ICC profile chunks), COM and APP13 (the IPTC resource of a Photoshop
// block) into the source's JpegCollectedMarkers.
//
// No processor reads past its marker's length, short or foreign markers are skipped, and a
// malformed marker never fails the header read. Each returns TRUE.

#include <cstdio>
#include <jpeglib.h>

namespace Nuvra::Document::FileFormat {

// The XMP namespace identifier of a JPEG APP1 marker, without its terminating zero byte.
inline constexpr char XmpMarkerIdentifier[] = "http://ns.adobe.com/xap/1.0/";
inline constexpr int XmpMarkerIdentifierLength = 28;

boolean ExifMarkerParserMethod(j_decompress_ptr cinfo);
boolean ICCMarkerParserMethod(j_decompress_ptr cinfo);
boolean ComMarkerParserMethod(j_decompress_ptr cinfo);
boolean App13MarkerParserMethod(j_decompress_ptr cinfo);

} // namespace Nuvra::Document::FileFormat
