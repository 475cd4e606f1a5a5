/*
 * Couples a progress record to a Qt slot that forwards cancel requests.
 */
#include "base/progressobject.h"

namespace Nuvra::DataStorage {

progressObject::progressObject(QObject* parent)
    : QObject(parent)
    , ProgressData(false)
{
}

progressObject::~progressObject() = default;

void progressObject::setCanceled()
{
    // The qualifier is needed because this slot's name hides the base overload.
    ProgressData::setCanceled(true);
}

} // namespace Nuvra::DataStorage
