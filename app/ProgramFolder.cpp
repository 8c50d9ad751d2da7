/*
 * Looks on disk for the shipped files at each call, first beside the program, then in the
 * installed folders, and falls back to the program's side when neither has them. The dialogs'
 * start folder follows from where the sample was found. No result is kept between calls.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// VELMORA_SAMPLES_FROM_BIN and VELMORA_NOTES_FROM_BIN come from the build's
// install layout ("../share/velmora/samples", "../share/doc/velmora").

namespace {

const QString kSampleName = QStringLiteral("Sample.cat");
const QString kNotesName = QStringLiteral("README.md");

QString WithSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// cleanPath resolves the dots but drops a trailing slash, so the separator goes on again last:
// /opt/v/bin with ../share/velmora/samples gives /opt/v/share/velmora/samples/.
QString Below(const QString& programDir, const char* relative) {
  return WithSeparator(QDir::cleanPath(WithSeparator(programDir) + QLatin1String(relative)));
}

bool Holds(const QString& folder, const QString& name) {
  return QFileInfo(WithSeparator(folder) + name).isFile();
}

}  // namespace

QString ProgramFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

QString InstalledSampleFolder(const QString& programDir) {
  return Below(programDir, VELMORA_SAMPLES_FROM_BIN);
}

QString InstalledNotesFolder(const QString& programDir) {
  return Below(programDir, VELMORA_NOTES_FROM_BIN);
}

QString SampleFolder(const QString& programDir) {
  if (Holds(programDir, kSampleName)) return programDir;
  const QString installed = InstalledSampleFolder(programDir);
  // Without either, the first start looks beside the program and finds
  // nothing, as it always has.
  return Holds(installed, kSampleName) ? installed : programDir;
}

// SampleFolder hands back programDir unaltered unless it picks the installed folder, so comparing
// the strings tells the two cases apart.
QString DialogStartFolder(const QString& programDir) {
  if (SampleFolder(programDir) == programDir) return programDir;
  // /usr/bin is no place to look for one's own catapults.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return WithSeparator(documents);
  return WithSeparator(QDir::homePath());
}

QString NotesPath(const QString& programDir) {
  const QString beside = WithSeparator(programDir) + kNotesName;
  if (QFileInfo(beside).isFile()) return beside;
  // InstalledNotesFolder already ends in a separator, so the name is joined directly.
  const QString installed = InstalledNotesFolder(programDir) + kNotesName;
  return QFileInfo(installed).isFile() ? installed : beside;
}
