#pragma once
// The window's own settings file (where its dialogs start, where the results
// window stood): INI text, one value a key, written by the checked save of
// files/, so a full disk keeps the old file whole and says why.

#include <QString>

// The value of key in section; empty when there is no file or no such key.
QString ReadWindowSetting(const QString& file, const QString& section, const QString& key);

// Writes key's value into the file, every other line kept. Throws
// velmora::EFileWriteError when it cannot.
void WriteWindowSetting(const QString& file, const QString& section, const QString& key,
                        const QString& value);
