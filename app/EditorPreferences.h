#pragma once

#include "settings/Preferences.h"

class MainComponent;

/** Reads the settings file and applies it to the main component: listening volume, the editor
    pane's last work file and recent files, the browser's folder (as stored, even if it no longer
    exists), size, and opens the audio device with the stored device state. */
void loadPreferences (MainComponent& main);

/** Stores the main component's state in the settings file; unchanged values are not rewritten. */
void savePreferences (MainComponent& main);
