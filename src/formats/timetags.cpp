#include "formats/timetags.h"

#include "document/metadata.h"
#include "document/metadatasection.h"

namespace Nuvra::Document::FileFormat {

namespace {

// The value as a date and time: a QDateTime as it is, an EXIF text "YYYY:MM:DD HH:MM:SS" or ISO
// text parsed; anything else is not valid.
QDateTime dateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    return parsed;
}

// The file's own date under the path, when it names a valid one.
void takeFileDate(const MetaData& metadata, const char* path, const char* name, QDateTime& date)
{
    const shared_ptr<MetaDataSection>& section = metadata.GetSection(path);
    if (!section.get() || !section->IsExistValue(name))
        return;
    const QDateTime own = dateOf(section->GetValue(name));
    if (own.isValid())
        date = own;
}

} // namespace

void SetTimeTags(shared_ptr<MetaData>& metadata, QDateTime creation, QDateTime modification)
{
    if (!metadata.get())
        return;
    takeFileDate(*metadata, "/TMP/IFD0", "DateTime", modification);
    takeFileDate(*metadata, "/EXIF", "DateTimeOriginal", creation);
    MetaDataSection* section = metadata.ExclusiveData()->rwGetSection("/STD").ExclusiveData();
    if (modification.isValid())
        section->SetValue("DateTime", modification);
    if (creation.isValid())
        section->SetValue("CreationDate", creation);
}

} // namespace Nuvra::Document::FileFormat
