#include "app/settings/settingsxml.h"

#include <QtCore/QIODevice>
#include <QtCore/QThreadStorage>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <mutex>

namespace Nuvra {

namespace {

const char* const strXmlElementType[] = { "group", "item", "array", "aitem" };

enum ElementKind { GroupElement = 0, ItemElement, ArrayElement, ArrayItemElement, OtherElement };

struct OpenElement
{
    ElementKind kind;
    QString name;
};

QString& lastErrorText()
{
    static thread_local QString s_error;
    return s_error;
}

ElementKind elementKind(QStringView name)
{
    for (int i = 0; i < 4; ++i)
        if (name == QLatin1String(strXmlElementType[i]))
            return ElementKind(i);
    return OtherElement;
}

QString pathOf(const QList<OpenElement>& stack)
{
    QStringList parts;
    for (const OpenElement& e : stack)
        if (e.kind == GroupElement || e.kind == ArrayElement)
            parts.append(e.name);
    return parts.join(QLatin1Char('/'));
}

// Empty parts are dropped, as QSettings drops them from its own keys: a group named "/" or an
// aitem without idx must not give a key that the writer cannot write back.
QString joined(const QString& path, const QString& tail)
{
    const QString key = path.isEmpty() ? tail : path + QLatin1Char('/') + tail;
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// A letter or underscore first, then letters, digits, '_', '-', '.': an XML name without a
// namespace prefix, which the reader gives back as the same attribute name.
bool isAttributeName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool ok = c.isLetter() || c == QLatin1Char('_')
            || (i > 0 && (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')));
        if (!ok)
            return false;
    }
    return !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

class XmlSettingsReader
{
public:
    XmlSettingsReader(QIODevice& device, QMap<QString, QVariant>& map)
        : m_reader(&device)
        , m_map(map)
    {
    }

    bool read()
    {
        while (!m_reader.atEnd() && !m_reader.hasError()) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (!m_stack.isEmpty())
                    m_stack.removeLast();
            } else if (token == QXmlStreamReader::StartElement) {
                startElement();
            }
        }
        if (m_reader.hasError()) {
            lastErrorText() = QStringLiteral("Error[%1]: %2 (L: %3, C: %4)")
                                  .arg(int(m_reader.error()))
                                  .arg(m_reader.errorString())
                                  .arg(m_reader.lineNumber())
                                  .arg(m_reader.columnNumber());
            return false;
        }
        lastErrorText().clear();
        return true;
    }

private:
    void startElement()
    {
        if (m_stack.size() >= SettingsXML::MaxNesting) {
            m_reader.raiseError(QStringLiteral("Nesting too deep"));
            return;
        }
        const ElementKind kind = elementKind(m_reader.name());
        if (kind == OtherElement) {
            m_stack.append({ OtherElement, QString() });
            return;
        }
        const QXmlStreamAttributes attributes = m_reader.attributes();
        if (attributes.isEmpty()) {
            m_reader.raiseError(QStringLiteral("Expectied Attributes"));
            return;
        }
        QString name;
        switch (kind) {
        case GroupElement:
            name = attributes.value(QLatin1String("name")).toString();
            if (name.isEmpty())
                return m_reader.raiseError(QStringLiteral("Expectied Group Name"));
            break;
        case ItemElement: {
            const QXmlStreamAttribute& first = attributes.first();
            m_map.insert(joined(pathOf(m_stack), first.name().toString()),
                SettingsXML::StringToVariant(first.value().toString()));
            break;
        }
        case ArrayElement: {
            name = attributes.value(QLatin1String("name")).toString();
            if (name.isEmpty())
                return m_reader.raiseError(QStringLiteral("Expectied Array Name"));
            bool ok = false;
            int size = attributes.value(QLatin1String("size")).toInt(&ok);
            if (!ok)
                size = 0;
            if (m_expected > 0 || size < 1)
                return m_reader.raiseError(QStringLiteral("Invalid Array Size"));
            m_expected = size;
            break;
        }
        case ArrayItemElement: {
            if (m_expected < 1 || attributes.size() != 2)
                return m_reader.raiseError(QStringLiteral("Invalid Array item"));
            const QString idx = attributes.value(QLatin1String("idx")).toString();
            const QXmlStreamAttribute& second = attributes.at(1);
            m_map.insert(joined(pathOf(m_stack), idx + QLatin1Char('/') + second.name().toString()),
                SettingsXML::StringToVariant(second.value().toString()));
            --m_expected;
            break;
        }
        case OtherElement:
            break;
        }
        m_stack.append({ kind, name });
    }

    QXmlStreamReader m_reader;
    QMap<QString, QVariant>& m_map;
    QList<OpenElement> m_stack;
    int m_expected = 0;
};

} // namespace

SettingsXML::SettingsXML(const QString& fileName)
    : TSettings<QSettings>(nullptr)
    , m_owned(new QSettings(fileName, format()))
{
    m_settings = m_owned;
}

SettingsXML::~SettingsXML()
{
    delete m_owned;
}

QSettings::Format SettingsXML::format()
{
    static QSettings::Format s_format = QSettings::InvalidFormat;
    static std::once_flag once;
    std::call_once(once, [] {
        registerSettingsMetaTypes();
        s_format = QSettings::registerFormat(
            QStringLiteral("xml"), &SettingsXML::ReadXmlFile, &SettingsXML::WriteXmlFile, Qt::CaseSensitive);
    });
    return s_format;
}

QString SettingsXML::lastError()
{
    return lastErrorText();
}

bool SettingsXML::ReadXmlFile(QIODevice& device, QMap<QString, QVariant>& map)
{
    if (device.size() > MaxFileBytes) {
        lastErrorText() = QStringLiteral("Error[0]: the file is larger than %1 bytes").arg(MaxFileBytes);
        return false;
    }
    return XmlSettingsReader(device, map).read();
}

bool SettingsXML::WriteXmlFile(QIODevice& device, const QMap<QString, QVariant>& map)
{
    if (map.isEmpty())
        return false;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString last = it.key().section(QLatin1Char('/'), -1);
        if (!isAttributeName(last)) {
            qCritical("The settings key \"%s\" cannot be kept in an XML settings file; the file is not written",
                qUtf8Printable(it.key()));
            return false;
        }
    }
    QXmlStreamWriter writer(&device);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Nuvra"));
    QStringList previous;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('/'));
        // The previous item itself is never shared: a key below a key's own path ("a/b" then
        // "a/b/c") closes the item and opens a group of that name beside it.
        qsizetype shared = 0;
        const qsizetype comparable = std::min(parts.size() - 1, previous.size() - 1);
        while (shared < comparable && parts[shared] == previous[shared])
            ++shared;
        for (qsizetype i = shared; i < previous.size(); ++i)
            writer.writeEndElement();
        for (qsizetype i = shared; i + 1 < parts.size(); ++i) {
            writer.writeStartElement(QStringLiteral("group"));
            writer.writeAttribute(QStringLiteral("name"), parts[i]);
        }
        writer.writeStartElement(QStringLiteral("item"));
        writer.writeAttribute(parts.last(), VariantToString(it.value()));
        previous = parts;
    }
    for (qsizetype i = 0; i < previous.size(); ++i)
        writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return !writer.hasError();
}

} // namespace Nuvra
