#pragma once
// The window as a user starts it, on a program folder of its own: no test
// reads or writes the real program's settings file or sample catapult.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "IniFile.h"
#include "QtPrinting.h"
#include "ScriptedPrompts.h"
#include "TForm1.h"

class FilesWindow : public ::testing::Test {
 protected:
  using Kind = ScriptedPrompts::Kind;

  // The folder of the program file, with its trailing separator.
  QString ProgramDir() const { return Folder.path() + QLatin1Char('/'); }
  QString PathOf(const QString& name) const { return ProgramDir() + name; }

  // Builds the window on the program folder, shows it and lets its
  // activation run; a window started before is closed first.
  TForm1& Start() {
    Form.reset();
    Form = std::make_unique<TForm1>(Prompts, ProgramDir());
    Form->show();
    QCoreApplication::processEvents();
    return *Form;
  }

  static void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
  }

  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  // A value of a catapult file as it stands on the disk; "missing" when the
  // key is not there.
  static std::string FileValue(const QString& path, const char* section, const char* key) {
    const velmora::TIniReader ini = velmora::TIniReader::FromFile(path.toStdString());
    const auto value = ini.Value(section, key);
    return value ? std::string(*value) : std::string("missing");
  }

  // The catapult file the settings file remembers.
  QString Remembered() const {
    return QString::fromStdString(
        FileValue(PathOf(QStringLiteral("Velmora.ini")), "General", "Cat Filename"));
  }

  QTemporaryDir Folder;
  ScriptedPrompts Prompts;
  std::unique_ptr<TForm1> Form;
};
