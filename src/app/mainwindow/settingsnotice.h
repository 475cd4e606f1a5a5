#pragma once

// The window's word on settings files that could not be read: the program runs on the defaults
// and leaves such a file as it is, which the user must learn from the window, not the log only.

class QWidget;

namespace Nuvra {

// Reads the maker-wide settings at the start (its store is the program's for the whole run) and
// shows, in one box that does not hold the window, every settings file not read so far; nothing
// when all were read. Said once: a later call shows only what is new.
void ShowSettingsNotices(QWidget* parent);

} // namespace Nuvra
