#pragma once

// The progress and cancellation step of format readers and writers. A cancelled job surfaces as
// a FileFormatError with "Canceled by user", which ends the read or write like any failure; the
// caller tells the two apart by the record's cancel flag. Without a record nothing happens.

namespace Nuvra::DataStorage {
class ProgressData;
}

namespace Nuvra::Document::FileFormat {

class ProgressHelper
{
public:
    explicit ProgressHelper(DataStorage::ProgressData* progress) noexcept
        : m_progress(progress)
    {
    }

    // The next work units expected; the done count starts again at 0.
    void setEstimate(int units) const;
    // One unit done (once per row, strip, tile or block); throws when the job was cancelled.
    void NextStep() const;
    // Throws when the job was cancelled, counting nothing: for loops whose units the estimate
    // does not know.
    void ThrowIfCanceled() const;
    // Closes the current stage and gives the next one this share of the whole.
    void setComplexity(double share) const;

    DataStorage::ProgressData* progress() const noexcept { return m_progress; }

private:
    DataStorage::ProgressData* m_progress;
};

} // namespace Nuvra::Document::FileFormat
