#pragma once

// The exception of the whole file-format layer and the translation context of its texts.
//
// A deep failure (short read, bad structure, cancellation) travels up as a FileFormatError to the
// format's entry point, which keeps its text as the format's last error and fails the call. The
// text is translated where it is thrown, so that the message names the real cause.

#include <QtCore/QString>

namespace Nuvra::Document::FileFormat {

// Translation context of every text of the file-format layer.
inline constexpr const char* TranslationContext = "FileFormat";

// Texts that callers compare with: a format that does not recognise a file, and a cancelled job.
inline constexpr const char* BadFileFormatText = "Bad File Format";
inline constexpr const char* CanceledText = "Canceled by user";
inline constexpr const char* ReadErrorText = "Read error!";
inline constexpr const char* WriteErrorText = "Write error!";
inline constexpr const char* SeekErrorText = "Seek error!";
inline constexpr const char* UnknownExceptionText = "Unknown exception";

// The translation of a text in the file-format context.
QString Translate(const char* text);

class FileFormatError
{
public:
    explicit FileFormatError(const QString& message)
        : m_message(message)
    {
    }

    const QString& message() const noexcept { return m_message; }

    // A FileFormatError with the translation of `text`.
    static FileFormatError translated(const char* text) { return FileFormatError(Translate(text)); }

private:
    QString m_message;
};

} // namespace Nuvra::Document::FileFormat
