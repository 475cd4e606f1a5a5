#pragma once

#include <QtCore/QAnyStringView>
#include <QtCore/QByteArray>

#include <optional>

namespace Nuvra::Document {

// Section paths of the metadata tree: names separated by "/", such as "/TMP/FileHints". Leading
// and trailing blanks and slashes do not count, so "TMP/FileHints/" names the same section; a
// path of only blanks and slashes, or a null one, names the root.
//
// Paths arrive as bytes (UTF-8) or text of any length; a normalised path longer than
// MaxSectionPathLength is refused rather than cut, so a long name never aliases a shorter one.
inline constexpr int MaxSectionPathLength = 4095;

// The path without its leading and trailing blanks and slashes (empty for the root); nullopt,
// with a critical log line, when that is longer than MaxSectionPathLength.
std::optional<QByteArray> GetNativeSecName(QAnyStringView path);

// The bytes of a path or value name as given (text as UTF-8); null stays null.
QByteArray MetaDataKey(QAnyStringView key);

} // namespace Nuvra::Document
