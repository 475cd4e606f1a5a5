#pragma once

// Writing a whole small file (a preset file, a stroke file) so that the user's file is never lost:
// the bytes go into a new temporary file beside the target, every write is checked (a short write
// is retried, so that a full disk names itself), the file is synced, and only then renamed over
// the target. Any failure leaves the old file as it was and nothing beside it.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Nuvra::Platform {

// False with the system's reason in `error` (when given) if the file could not be written whole;
// `opened` (when given) tells whether the temporary file could be created at all.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr, bool* opened = nullptr);

} // namespace Nuvra::Platform
