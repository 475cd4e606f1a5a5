#pragma once

// The base of every dock container, the process-wide registry of docks that finds the drop zone
// under a dragged floating dock, and the highlight that shows that zone.

#include "base/settings.h"
#include "gui/docking/docking.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

namespace Nuvra::GUI {

class FloatingDock;
class Overlay;

// The docks of the process in search order; GUI thread only.
class DockList : public QObject
{
    Q_OBJECT

public:
    void appendDock(BaseDock* dock);
    // Clears the dock's zone when it is the active one, then forgets it.
    void removeDock(BaseDock* dock);
    // Puts the dock last in the search order.
    void moveToEnd(BaseDock* dock);
    const QList<BaseDock*>& docks() const { return m_docks; }
    const ActiveDock& active() const { return m_active; }

    // The dock and zone for a drop at the position: an enclosing dock wins over the docks inside
    // it, otherwise the one latest in the list; a floating dock never docks into itself.
    ActiveDock findDockPanel(
        const QPoint& globalPos, const FloatingDock* floating, fDockType types, fDockArea areas) const;

public slots:
    // The sender is the floating dock the user released.
    void comeToMe();
    // The sender is the floating dock being dragged.
    void updateDockZone(const QPoint& globalPos, Nuvra::GUI::fDockType types, Nuvra::GUI::fDockArea areas);

private:
    static void clearZone(BaseDock* dock);

    QList<BaseDock*> m_docks;
    ActiveDock m_active;
};

class BaseDock : public QWidget
{
    Q_OBJECT

public:
    static DockList sDockList;

    BaseDock(QWidget* parent, Qt::WindowFlags flags = {});
    ~BaseDock() override;

    virtual fDockType GetDockType() const;
    // The zone offered for a drop at the global position, or null.
    virtual PDockOptions GetDockOptions(const QPoint& globalPos, fDockArea areas, const FloatingDock* floating) const;
    // Takes over the contents of the dock source at the zone.
    virtual void addItem(QObject* source, PDockOptions options) = 0;
    virtual void saveState(ISettings& settings);

    fDockArea allowedAreas() const { return m_allowedAreas; }
    void setAlloweedArea(fDockArea areas) { m_allowedAreas = areas; }
    Overlay* overlay() const { return m_overlay; }
    // Shows the zone (dock coordinates); an invalid one leaves the highlight hidden.
    void updateRect(const QRect& zone);

protected:
    bool event(QEvent* event) override;

private:
    fDockArea m_allowedAreas = DockAll;
    Overlay* m_overlay;
};

// The drop-zone highlight, a child of its dock that lets the mouse through.
class Overlay : public QWidget
{
    Q_OBJECT

public:
    explicit Overlay(QWidget* parent);

    QRect zone() const { return m_zone; }
    void setZone(const QRect& zone) { m_zone = zone; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_zone;
};

} // namespace Nuvra::GUI
