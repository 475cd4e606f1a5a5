/*
 * Keeps one process-wide opener in an atomic pointer, which an open call loads once, then tests
 * and calls.
 */
#include "base/filesettings.h"

#include <atomic>

namespace Nuvra {

namespace {
std::atomic<FileSettingsOpener> g_opener { nullptr };
}

void SetFileSettingsOpener(FileSettingsOpener opener) noexcept
{
    g_opener.store(opener);
}

std::unique_ptr<ISettings> OpenFileSettings(const QString& path)
{
    const FileSettingsOpener opener = g_opener.load();
    return opener ? opener(path) : nullptr;
}

} // namespace Nuvra
