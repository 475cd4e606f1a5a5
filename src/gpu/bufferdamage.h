#pragma once

// What a swapped back buffer lacks of a view's kept picture. Where the driver tells a back
// buffer's age (EGL_EXT_buffer_age), a buffer of age N holds what was presented N swaps ago: it
// lacks the regions of the N - 1 presents since, which are copied into it from the picture with the
// region of the present at hand, instead of the whole picture. Age 0 (contents unknown: a new or
// resized surface, or a driver that does not tell) and an age older than the history kept lack
// everything. At most MaxHistory presents are remembered: drivers keep two or three buffers.

#include <QtCore/QRect>
#include <QtGui/QRegion>

#include <deque>

namespace Nuvra::GPU {

class BufferDamage
{
public:
    static constexpr int MaxHistory = 4;

    // What a buffer of this age needs copied before `present` is shown from it, within whole.
    QRegion repair(int age, const QRegion& present, const QRect& whole) const;
    // Remembers a present, newest first.
    void presented(const QRegion& region);
    // Forgets every present: the buffers' contents are unknown.
    void clear() noexcept { m_presents.clear(); }

private:
    std::deque<QRegion> m_presents;
};

} // namespace Nuvra::GPU
