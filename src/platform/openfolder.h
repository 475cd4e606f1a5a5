#pragma once

// A folder held by its descriptor, and the folders below it reached without following a link.
//
// Writing into a folder tree by name can be raced: a folder or a file of the tree replaced by a
// link between a check and the write takes the write out of the tree. A folder held open stays the
// same folder whatever happens to its name, and every step below it opens one name relative to
// the folder before, refusing a link, so no check stands apart from the use.

#include <QtCore/QString>

struct stat;

namespace Nuvra::Platform {

class OpenFolder
{
public:
    // Why a folder below could not be opened: the first link on the way (its path), or the
    // system's error.
    struct Refusal
    {
        QString link;
        int error = 0;
    };

    OpenFolder() = default;
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // The folder at path, which the user chose: links on the way to it are followed. Closed on
    // failure, with errno in `error` when given.
    static OpenFolder open(const QString& path, int* error = nullptr);

    // The folder `relative` ("a/b", empty for this one) below this one; each part is opened
    // without following a link and, with `create`, made when it is missing. Closed on failure,
    // with the reason in `refusal` when given.
    OpenFolder below(const QString& relative, bool create, Refusal* refusal = nullptr) const;

    // Closes a descriptor made by openat, as every descriptor of these folders is. The thread
    // sanitizer does not see openat make one, so it is shown neither the close nor a look at it
    // (the descriptor's status, its copy): else the number, handed out again, would look to it like
    // a race with the thread that had it before.
    static void CloseDescriptor(int fd);
    // fstat of a descriptor made by openat, unseen by the thread sanitizer for the same reason.
    static int DescribeDescriptor(int fd, struct stat* info);

    // Whether `path` leads to this folder now: a folder renamed, removed or put in another's place
    // since it was opened is no longer reached by the name it was opened by.
    bool isReachedBy(const QString& path) const;
    // Where the folder is now, whatever became of the name it was opened by; empty when it was
    // removed.
    QString currentPath() const;

    bool isOpen() const noexcept { return m_fd >= 0; }
    int descriptor() const noexcept { return m_fd; }
    // The path the folder was reached by, for messages.
    const QString& path() const noexcept { return m_path; }

private:
    OpenFolder(int fd, QString path) noexcept;

    int m_fd = -1;
    QString m_path;
};

} // namespace Nuvra::Platform
