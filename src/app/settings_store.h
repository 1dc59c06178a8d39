#pragma once
// Stores the settings per user with QSettings under "ORVEL PROJECT" /
// "TORNEX_PRO3", groups "Setup" and "Collada". Read once at start, written
// once at exit.

#include <QSettings>

#include "model/settings.h"

namespace tornex {

// A missing value, or one that cannot be read as its type, keeps the default;
// the read checks are applied afterwards.
Settings LoadSettings(QSettings& store);
void SaveSettings(QSettings& store, const Settings& s, bool maximized);

// The program's own store.
inline QSettings OpenSettingsStore() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, "ORVEL PROJECT", "TORNEX_PRO3");
}

}  // namespace tornex
