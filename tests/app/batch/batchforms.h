#pragma once

// The dialogs' generated forms, for the tests that reach their widgets.

#include "ui_batchprogressui.h"
#include "ui_batchui.h"
