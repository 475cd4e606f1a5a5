#pragma once

// Facts about the user's account that the desktop knows.

#include <QtCore/QString>

namespace Nuvra {

class Locations
{
public:
    // The full name of the account that runs the program (the real user id's password entry,
    // its full-name field), empty when the account has none or no entry. GUI thread only: the
    // lookup may ask a directory service, and a job gets the value with its job data.
    //
    // For showing to the user only. It is never written into a document or file on its own
    // account - a document's author comes from the user's own setting (NewDocumentSettings).
    static QString getRealUserName();

    // The user's documents folder (the XDG documents folder, else the home folder); where the
    // save dialog starts when a document has no folder of its own yet.
    static QString userDocumentsFolder();

    // Linux has no shared documents folder: the user's documents folder stands for it.
    static QString commonDocuments();
    // The per-user application data folder ($XDG_DATA_HOME, default ~/.local/share).
    static QString currentUserAppDataFolder();
    // currentUserAppDataFolder() + "/NUVRA/Lentiko", created when missing (a failure shows
    // later, when a file in it is used).
    static QString userAppDataFolder();
    static QString userDesktopFolder();
    static QString userPicturesFolder();
};

namespace Platform {

// The full-name part of a password entry's comment field ("Full Name,room,phone,...", the
// other fields optional), decoded as UTF-8; empty for null.
QString FullNameFromGecos(const char* gecos);

} // namespace Platform

} // namespace Nuvra
