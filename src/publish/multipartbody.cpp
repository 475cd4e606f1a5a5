#include "publish/multipartbody.h"

#include <QtCore/QRandomGenerator>

namespace Nuvra::Publish {

MultipartBody::MultipartBody()
{
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    m_boundary = "----------------Lentiko"
        + QByteArray(reinterpret_cast<const char*>(words), sizeof words)
              .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray MultipartBody::QuotedName(const QString& name)
{
    QByteArray out;
    for (const char c : name.toUtf8()) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

void MultipartBody::addField(const QString& name, const QString& value)
{
    m_parts.append("Content-Disposition: form-data; name=\"" + QuotedName(name) + "\"\r\n\r\n" + value.toUtf8());
}

void MultipartBody::addFile(
    const QString& name, const QString& fileName, const QByteArray& contentType, const QByteArray& data)
{
    QByteArray type = contentType;
    type.replace('\r', "").replace('\n', "");
    m_parts.append("Content-Disposition: form-data; name=\"" + QuotedName(name) + "\"; filename=\""
        + QuotedName(fileName) + "\"\r\nContent-Type: " + type + "\r\n\r\n" + data);
}

QByteArray MultipartBody::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

QByteArray MultipartBody::body() const
{
    QByteArray out;
    for (const QByteArray& part : m_parts)
        out += "--" + m_boundary + "\r\n" + part + "\r\n";
    out += "--" + m_boundary + "--\r\n";
    return out;
}

} // namespace Nuvra::Publish
