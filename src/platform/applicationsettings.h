#pragma once

// The application's settings store and the values that work on other threads takes from it.
//
// The store belongs to the GUI thread (the application object's): a settings store is not
// thread-safe, and a setting must not change under a job that already started. A job that
// needs settings gets them as a value read on the GUI thread before the job starts - a new
// document's defaults are read here and handed to the file-load thread with its job.

#include "platform/settingsstore.h"

#include <QtCore/QString>

namespace Nuvra::Platform {

class ApplicationSettings
{
public:
    // The store named after the application object's organisation and name (on Linux an INI file
    // in the XDG configuration folder): UserSettings of those names, so that one rule makes every
    // store. Its changes reach the file from a thread of its own (SettingsStore). Fatal without an
    // application object or on another thread.
    static SettingsStore& store();
};

// What a new document takes from the settings: its resolution and the user's own author and
// copyright texts. The author is only what the user entered; the account's full name is never
// put in its place, so that a file carries the user's real name only with the user's consent.
struct NewDocumentSettings
{
    static constexpr const char* ScreenResolutionKey = "Units/ScreenResolution";
    static constexpr const char* AuthorKey = "UserInfo/Author";
    static constexpr const char* CopyrightKey = "UserInfo/Copyright";

    static constexpr int DefaultScreenResolution = 72;
    // A larger setting is refused like a malformed one: resolution fields of the common formats
    // hold 16 bits.
    static constexpr int MaxScreenResolution = 65535;

    int screenResolution = DefaultScreenResolution; // pixels per inch, 1 to MaxScreenResolution
    QString author; // empty when the user set none
    QString copyright; // empty when the user set none

    // Reads the three settings from `settings`, which the caller's thread owns. A resolution
    // that is no whole number from 1 to the limit is reported (qCritical) and the default used.
    static NewDocumentSettings read(const ISettings& settings);
    // The same from the application's store: GUI thread only.
    static NewDocumentSettings read();
};

} // namespace Nuvra::Platform
