#pragma once

// multipart/form-data request bodies (RFC 7578): a fresh random boundary for every body, so that
// no part's bytes can end the body early, and field and file names escaped inside their quotes.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

namespace Nuvra::Publish {

class MultipartBody
{
public:
    MultipartBody();

    void addField(const QString& name, const QString& value);
    void addFile(const QString& name, const QString& fileName, const QByteArray& contentType, const QByteArray& data);

    QByteArray boundary() const { return m_boundary; }
    // "multipart/form-data; boundary=..."
    QByteArray contentType() const;
    QByteArray body() const;

    // A name for the inside of a quoted header parameter: UTF-8, with '"', CR and LF as %22, %0D
    // and %0A.
    static QByteArray QuotedName(const QString& name);

private:
    QByteArray m_boundary;
    QList<QByteArray> m_parts;
};

} // namespace Nuvra::Publish
