// "Remember Settings": the window's state written to a settings store when the
// window closes and read back at the next start.
#pragma once

#include <string>

#include "app/settings_store.h"
#include "app/window_fields.h"

namespace tavro::app {

// With state.rememberSettings, writes all of it; without, empties the store
// (and writes nothing to one that is empty), so the next start shows the
// defaults. Returns "" or, in words for the window to show as it closes, why
// the settings could not be written.
std::string SaveSettings(TSettingsStore& store, const TWindowState& state);

// What the next start shows: the defaults unless the store says to remember.
// A value that is missing keeps its default; one that cannot be read, or that
// its menu item would refuse (Compare Numbers Within "inf"), keeps its default
// too, and a remembered keep folder that no longer exists is not taken (the
// item asks for one again when ticked). `notice`, when given, gets one text
// naming everything dropped so, or why the store as a whole could not be
// read (then everything is the defaults); "" when all was well.
TWindowState LoadSettings(const TSettingsStore& store, std::string* notice = nullptr);

}  // namespace tavro::app
