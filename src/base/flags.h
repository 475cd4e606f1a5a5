#pragma once

#include <QtCore/QFlags>

namespace Nuvra {

// A set of bits of an enumeration, combined with | and tested with testFlag().
template <class E> using Flags = QFlags<E>;

} // namespace Nuvra
