// "Remember Settings": the window's state written to a settings store when the
// window closes and read back at the next start.
#pragma once

#include "app/settings_store.h"
#include "app/window_fields.h"

namespace tavro::app {

// With state.rememberSettings, writes all of it; without, empties the store
// (and writes nothing to one that is empty), so the next start shows the
// defaults.
void SaveSettings(TSettingsStore& store, const TWindowState& state);

// What the next start shows: the defaults unless the store says to remember.
// A value that is missing or cannot be read keeps its default.
TWindowState LoadSettings(const TSettingsStore& store);

}  // namespace tavro::app
