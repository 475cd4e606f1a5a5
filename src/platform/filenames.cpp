#include "platform/filenames.h"

#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

namespace Nuvra::Platform {

namespace {

constexpr char16_t KeptByteBase = 0xDC00;

// A kept bad byte is a lone low surrogate: the second half of a pair (a character past U+FFFF,
// an emoji say) lies in the same range and is no kept byte.
bool isKeptByte(const QString& text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && text[i - 1].isHighSurrogate());
}

// Length of the valid UTF-8 sequence at bytes[i], 0 when the byte there starts none (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a cut sequence).
qsizetype validSequence(const QByteArray& bytes, qsizetype i)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        const unsigned char min = k == 1 ? low : 0x80;
        const unsigned char max = k == 1 ? high : 0xBF;
        if (c < min || c > max)
            return 0;
    }
    return length;
}

// Qt's decoding drops a byte order mark at the start of the bytes, so a name that begins with one
// would decode to another file's name.
bool startsWithByteOrderMark(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

// A valid run between kept bytes, its byte order mark (if it starts with one) kept as U+FEFF.
QString decodeRun(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes).sliced(from, to - from));
}

} // namespace

bool IsCarriedFileName(const QByteArray& bytes)
{
    if (startsWithByteOrderMark(bytes))
        return false;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = validSequence(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QString DecodeFileName(const QByteArray& bytes)
{
    if (IsCarriedFileName(bytes))
        return QFile::decodeName(bytes);
    QString name;
    qsizetype run = 0; // start of the valid run not yet decoded
    qsizetype i = 0;
    while (i < bytes.size()) {
        // A leading byte order mark is kept as bad bytes (see startsWithByteOrderMark).
        const qsizetype length = i == 0 && startsWithByteOrderMark(bytes) ? 0 : validSequence(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        name += decodeRun(bytes, run, i);
        name += QChar(char16_t(KeptByteBase + static_cast<unsigned char>(bytes[i])));
        run = ++i;
    }
    name += decodeRun(bytes, run, bytes.size());
    return name;
}

QByteArray EncodeFileName(const QString& name)
{
    if (!HoldsUncarriedBytes(name))
        return QFile::encodeName(name);
    QByteArray bytes;
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isKeptByte(name, i))
            continue;
        bytes += QStringView(name).mid(run, i - run).toUtf8();
        bytes += char(name[i].unicode() - KeptByteBase);
        run = i + 1;
    }
    bytes += QStringView(name).mid(run).toUtf8();
    return bytes;
}

bool HoldsUncarriedBytes(const QString& nameOrPath)
{
    for (qsizetype i = 0; i < nameOrPath.size(); ++i)
        if (isKeptByte(nameOrPath, i))
            return true;
    return false;
}

QString ShownFileName(const QString& name)
{
    QString shown = name;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isKeptByte(name, i))
            shown[i] = QChar(QChar::ReplacementCharacter);
    return shown;
}

} // namespace Nuvra::Platform
