// multipart/form-data bodies read back by Python's email parser: fields, an image file, names
// with quotes and line breaks, and a boundary that changes from body to body.

#include "publish/multipartbody.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

namespace test_multipartbody {

using Nuvra::Publish::MultipartBody;

TEST(MultipartBody, PythonReadsBackEveryPart)
{
    const QByteArray image = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(300, '\0') + "--not-a-boundary\r\n"
        + QByteArray("\xff\xd9", 2);
    const QString evilName = QStringLiteral("a\"b\r\nContent-Type: text/html\r\n\r\nx.jpg");
    MultipartBody body;
    body.addField(QStringLiteral("title"), QStringLiteral("Grüße \"quoted\""));
    body.addField(QStringLiteral("na\"me"), QStringLiteral("v"));
    body.addFile(QStringLiteral("photo"), evilName, "image/jpeg", image);

    MultipartBody other;
    EXPECT_NE(body.boundary(), other.boundary());
    EXPECT_FALSE(body.body().contains("---------------------------76870192734562382929347231238914"));

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral(
                "import sys, json, email, email.policy\n"
                "data = sys.stdin.buffer.read()\n"
                "head, _, rest = data.partition(b'\\n')\n"
                "msg = email.message_from_bytes(b'Content-Type: ' + head + b'\\r\\n\\r\\n' + rest, "
                "policy=email.policy.HTTP)\n"
                "out = []\n"
                "for part in msg.iter_parts():\n"
                "    out.append([part.get_param('name', header='content-disposition'), part.get_filename() or '',\n"
                "                part.get_content_type(), part.get_payload(decode=True).hex()])\n"
                "print(json.dumps(out))\n") });
    ASSERT_TRUE(python.waitForStarted()) << "python3 is needed";
    python.write(body.contentType() + "\n" + body.body());
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QJsonArray parts = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].toArray()[0].toString(), QStringLiteral("title"));
    EXPECT_EQ(
        QByteArray::fromHex(parts[0].toArray()[3].toString().toLatin1()), QStringLiteral("Grüße \"quoted\"").toUtf8());
    EXPECT_EQ(parts[1].toArray()[0].toString(), QStringLiteral("na%22me"));
    const QJsonArray file = parts[2].toArray();
    EXPECT_EQ(file[0].toString(), QStringLiteral("photo"));
    // The name's line breaks and quotes stay inside it: no header of its own, the type unchanged.
    EXPECT_EQ(file[1].toString(), QStringLiteral("a%22b%0D%0AContent-Type: text/html%0D%0A%0D%0Ax.jpg"));
    EXPECT_EQ(file[2].toString(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(QByteArray::fromHex(file[3].toString().toLatin1()), image);
}

} // namespace test_multipartbody
