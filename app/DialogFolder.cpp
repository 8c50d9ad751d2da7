/*
 * Keeps one folder path under a fixed key of an INI file and gives it back only while it still
 * names a directory.
 */
#include "DialogFolder.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString kFolderKey = QStringLiteral("FileDialogs/Folder");

}  // namespace

QString RememberedDialogFolder(const QString& settingsFile) {
  if (settingsFile.isEmpty()) return {};
  const QString folder = QSettings(settingsFile, QSettings::IniFormat).value(kFolderKey).toString();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
  // Adds the slash only where it is missing: "/data" comes back as "/data/", and "/" stays "/".
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void RememberDialogFolder(const QString& settingsFile, const QString& folder) {
  if (settingsFile.isEmpty()) return;
  QSettings(settingsFile, QSettings::IniFormat).setValue(kFolderKey, folder);
}
