// The window's part in unit systems, catapult files and the settings file.
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <string_view>
#include <utility>

#include "CatapultFile.h"
#include "DecimalSeparator.h"
#include "ProgramFolder.h"
#include "SettingsFile.h"
#include "TForm1.h"
#include "Units.h"
#include "WindowSetupPage.h"

namespace {

// files/ works on the file system's own bytes.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromLocalPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The labels whose captions name the units, by their layout names.
QLabel* UnitLabel(TForm1& form, std::string_view name) {
  const std::pair<std::string_view, QLabel*> labels[] = {
      {"Label2", form.Label2},   {"Label22", form.Label22}, {"Label11", form.Label11},
      {"Label9", form.Label9},   {"Label15", form.Label15}, {"Label28", form.Label28},
      {"Label4", form.Label4},   {"Label8", form.Label8},   {"Label21", form.Label21},
      {"Label20", form.Label20},
  };
  for (const auto& [labelName, label] : labels)
    if (labelName == name) return label;
  return nullptr;
}

// The entries now count in system index: its unit names and the captions
// built from them.
void TakeUnitSystem(TForm1& form, int index) {
  const velmora::TUnitNames& names = velmora::UnitNames(index);
  form.UnitsIndex = index;
  form.LengthUnit = FromView(names.LengthUnit);
  form.MassUnit = FromView(names.MassUnit);
  form.ForceUnit = FromView(names.ForceUnit);
  for (const velmora::TUnitCaption& caption : velmora::UnitCaptions(index)) {
    if (QLabel* label = UnitLabel(form, caption.Label))
      label->setText(QString::fromStdString(caption.Text));
  }
}

const QString kCatNameCaption = QStringLiteral("Current Catapult - ");

bool IsFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
}

bool IsReadableFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isReadable();
}

}  // namespace

void TForm1::ActivateUnits() { UnitsIndex = UnitsItemIndex(); }

void TForm1::ActivateCatFile() {
  ExeDir = ProgramDir;
  const QString userConfigDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  IniFileName = FromLocalPath(velmora::SettingsFilePath(LocalPath(ExeDir), LocalPath(userConfigDir)));
  CatFileName = FromLocalPath(
      velmora::ReadCatFileName(LocalPath(IniFileName), LocalPath(SampleFolder(ExeDir))));
  // A file named on the command line takes the remembered one's place; one
  // that cannot be read says so, and the remembered one is loaded instead.
  if (!StartFile.isEmpty()) {
    if (IsReadableFile(StartFile)) {
      LoadCatapult(StartFile);
      return;
    }
    Prompts.ShowError(QStringLiteral("Unable to read ") + StartFile + QLatin1Char('.'));
  }
  if (IsFile(CatFileName))
    LoadCatapult(CatFileName);
  else
    CatFileName.clear();
}

void TForm1::OpenAtStart(const QString& path) { StartFile = path; }

void TForm1::UnitsGrpClick(QObject*) {
  EndAnimation();
  const int selected = UnitsItemIndex();
  if (selected != UnitsIndex && Prompts.AskYesNo(QStringLiteral("Convert current values?"))) {
    TWindowSetupPage page(*this);
    // Relabelled before the last redraw, so a catapult that faults in the
    // new units still counts in them.
    ArrivingValues([&] {
      velmora::ConvertUnits(UnitsIndex, selected, page, page);
      TakeUnitSystem(*this, selected);
    });
  } else {
    TakeUnitSystem(*this, selected);
  }
}

void TForm1::SaveBtnClick(QObject*) {
  const std::optional<QString> path = Prompts.ChooseFileToSave(SaveDialog1);
  if (!path) return;
  CatFileName = *path;
  SaveCatapult();
}

void TForm1::LoadBtnClick(QObject*) {
  const std::optional<QString> path = Prompts.ChooseFileToOpen(OpenDialog1);
  if (!path) return;
  LoadCatapult(*path);
}

void TForm1::SaveCatapult() {
  TWindowSetupPage page(*this);
  velmora::WriteCatapult(LocalPath(CatFileName), page, DecimalSeparator());
  Modified = false;
  RememberCatFile();
  ShowCatFileName();
}

void TForm1::LoadCatapult(const QString& path) {
  if (Modified) {
    switch (Prompts.AskYesNoCancel(QStringLiteral("Save current catapult first?"))) {
      case TAnswer::Cancel:
        return;
      case TAnswer::Yes:
        // With no current file the user names one; declining that keeps
        // the changes, so the load does not take place either.
        if (CatFileName.isEmpty()) {
          const std::optional<QString> target = Prompts.ChooseFileToSave(SaveDialog1);
          if (!target) return;
          CatFileName = *target;
        }
        SaveCatapult();
        break;
      case TAnswer::No:
        break;
    }
  }
  EndAnimation();
  CatFileName = path;
  ShowCatFileName();
  TWindowSetupPage page(*this);
  ArrivingValues([&] { velmora::ReadCatapult(LocalPath(path), page, DecimalSeparator()); });
  RememberCatFile();
  Modified = false;
}

void TForm1::ShowCatFileName() {
  CatNameLbl->setText(kCatNameCaption + CatFileName);
  // The strip may show only part of a long path.
  CatNameLbl->setToolTip(CatFileName);
}

void TForm1::RememberCatFile() {
  velmora::WriteCatFileName(LocalPath(IniFileName), LocalPath(CatFileName));
}
