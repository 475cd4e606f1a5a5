/*
 * Forwards progress to an optional record and turns its cancel flag into an exception that ends
 * the running job.
 */
#include "formats/progresshelper.h"

#include "base/progressdata.h"
#include "formats/fileformaterror.h"

namespace Nuvra::Document::FileFormat {

void ProgressHelper::setEstimate(int units) const
{
    if (m_progress)
        m_progress->setEstimate(units);
}

void ProgressHelper::NextStep() const
{
    if (!m_progress)
        return;
    // Tested before counting, so the step that notices the cancellation is not added to the done
    // count.
    if (m_progress->isCanceled())
        throw FileFormatError::translated(CanceledText);
    m_progress->addDone();
}

void ProgressHelper::ThrowIfCanceled() const
{
    if (m_progress && m_progress->isCanceled())
        throw FileFormatError::translated(CanceledText);
}

void ProgressHelper::setComplexity(double share) const
{
    if (m_progress)
        m_progress->setShare(share);
}

} // namespace Nuvra::Document::FileFormat
