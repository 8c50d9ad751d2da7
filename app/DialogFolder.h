#pragma once
// The folder the Load and Save dialogs start in: the one the last of them
// chose a file in, kept from one run to the next in the window's settings
// file.

#include <QString>

// The remembered folder, with its trailing separator; empty when there is
// no settings file, nothing is remembered, or the folder is gone.
QString RememberedDialogFolder(const QString& settingsFile);

// Writes the folder into the settings file; nothing without one. Throws
// velmora::EFileWriteError when the file cannot be written.
void RememberDialogFolder(const QString& settingsFile, const QString& folder);
