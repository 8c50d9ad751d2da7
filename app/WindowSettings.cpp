#include "WindowSettings.h"

#include <QFile>

#include "IniFile.h"

namespace {

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QString ReadWindowSetting(const QString& file, const QString& section, const QString& key) {
  const velmora::TIniReader ini = velmora::TIniReader::FromFile(Local(file));
  return QString::fromStdString(ini.ReadString(section.toStdString(), key.toStdString(), {}));
}

void WriteWindowSetting(const QString& file, const QString& section, const QString& key,
                        const QString& value) {
  velmora::TIniWriter ini;
  ini.WriteString(section.toStdString(), key.toStdString(), value.toStdString());
  ini.Save(Local(file));
}
