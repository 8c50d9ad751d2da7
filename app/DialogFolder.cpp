#include "DialogFolder.h"

#include <QFileInfo>

#include "WindowSettings.h"

namespace {

const QString kSection = QStringLiteral("FileDialogs");
const QString kFolderKey = QStringLiteral("Folder");

}  // namespace

QString RememberedDialogFolder(const QString& settingsFile) {
  if (settingsFile.isEmpty()) return {};
  const QString folder = ReadWindowSetting(settingsFile, kSection, kFolderKey);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void RememberDialogFolder(const QString& settingsFile, const QString& folder) {
  if (settingsFile.isEmpty()) return;
  WriteWindowSetting(settingsFile, kSection, kFolderKey, folder);
}
