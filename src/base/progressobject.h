#pragma once

#include "base/progressdata.h"

#include <QtCore/QObject>

namespace Nuvra::DataStorage {

// A progress record that a widget's cancel signal can reach through a slot.
class progressObject : public QObject, public ProgressData
{
    Q_OBJECT

public:
    explicit progressObject(QObject* parent = nullptr);
    ~progressObject() override;

public slots:
    // Asks every worker sharing the record to stop at its next test.
    void setCanceled();
};

} // namespace Nuvra::DataStorage
