#pragma once

// The codes with which a filter's worker reports on its job. They travel through the job
// context's blocking report with null data.

namespace Nuvra::Document::Filters {

enum eFilterJobReport : int {
    eJobStarted = -1,
    eJobFinished = -2,
    eJobCanceled = -3, // cancelled or failed
};

} // namespace Nuvra::Document::Filters
