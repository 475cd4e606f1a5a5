#pragma once

// The temporary file of a save (QSaveFile: a unique new file beside the target, renamed over it
// only by commit), remembering the first refusal of the device (WatchedFile). Ask failure() before
// commit().

#include "platform/watchedfile.h"

#include <QtCore/QSaveFile>

namespace Nuvra::Platform {

class WatchedSaveFile final : public WatchedFile<QSaveFile>
{
public:
    using WatchedFile<QSaveFile>::WatchedFile;
};

} // namespace Nuvra::Platform
