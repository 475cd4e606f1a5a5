#pragma once

// A channel as a metadata value: the holder type that metadata values of channels carry.

#include "base/smartptr.h"
#include "datastorage/tiles/datachannel.h"

#include <QtCore/QMetaType>

namespace Nuvra::Document::FileFormat {

using DataChannelHolder = SmartPtr<DataStorage::DataChannel>;

// The meta type id of DataChannelHolder, registered under its stored name on first use.
int ChannelHolderTypeId();

} // namespace Nuvra::Document::FileFormat

Q_DECLARE_METATYPE(Nuvra::Document::FileFormat::DataChannelHolder)
