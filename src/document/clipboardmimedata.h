#pragma once

// The program's own data object on the clipboard. It records the workspace its content came
// from (null when none), so that data produced on request can be taken from there; a workspace
// that drops its document or goes away clears the record first, so that it never points to a
// workspace that is gone.

#include <QtCore/QMimeData>

namespace Nuvra::Document {

class WorkSpace;

class ClipboardMimeData : public QMimeData
{
    Q_OBJECT

public:
    explicit ClipboardMimeData(WorkSpace* source = nullptr) noexcept
        : m_workSpace(source)
    {
    }
    ~ClipboardMimeData() override;

    WorkSpace* workSpace() const noexcept { return m_workSpace; }
    void setWorkSpace(WorkSpace* source) noexcept { m_workSpace = source; }

private:
    WorkSpace* m_workSpace;
};

} // namespace Nuvra::Document
