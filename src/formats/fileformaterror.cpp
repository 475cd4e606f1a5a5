/*
 * Looks a text up in the layer's context; untranslated, it returns unchanged.
 */
#include "formats/fileformaterror.h"

#include <QtCore/QCoreApplication>

namespace Nuvra::Document::FileFormat {

QString Translate(const char* text)
{
    return QCoreApplication::translate(TranslationContext, text);
}

} // namespace Nuvra::Document::FileFormat
