/*
 * Keeps the regions of recent presents and unites those that a reused back buffer missed with the
 * one at hand.
 */
#include "gpu/bufferdamage.h"

namespace Nuvra::GPU {

QRegion BufferDamage::repair(int age, const QRegion& present, const QRect& whole) const
{
    if (age <= 0 || age - 1 > int(m_presents.size()))
        return QRegion(whole);
    // Age 3 adds entries 0 and 1.
    QRegion lacking = present;
    for (int i = 0; i < age - 1; ++i)
        lacking += m_presents[std::size_t(i)];
    return lacking & whole;
}

void BufferDamage::presented(const QRegion& region)
{
    m_presents.push_front(region);
    if (int(m_presents.size()) > MaxHistory)
        m_presents.pop_back();
}

} // namespace Nuvra::GPU
