#pragma once
// Every modal question, message, error box and file dialog of the window goes
// through this one interface: the program shows real dialogs, the widget
// tests answer from a script, so no test can ever block on a dialog.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "SessionPorts.h"

class QPrinter;

// One entry of a file dialog's type list: the text the user sees and the
// pattern it stands for ("Catapult files (*.cat)" for "*.cat").
struct TFileFilter {
  QString Name;
  QString Pattern;
};

// How a file dialog is set up; the window keeps one for each of its dialogs.
struct TFileDialogSettings {
  QString Title;
  QList<TFileFilter> Filters;
  QString DefaultExt;         // added to a typed name that has none
  QString InitialDir;         // the folder the dialog starts in, or a file in it to suggest
  bool OverwritePrompt = false;  // ask before a save replaces a file
  QStringList Places = {};     // folders the side bar offers besides the usual ones
};

using TAnswer = velmora::TAnswer;

class IPrompts {
 public:
  virtual ~IPrompts() = default;
  // true for Yes.
  virtual bool AskYesNo(const QString& question) = 0;
  virtual TAnswer AskYesNoCancel(const QString& question) = 0;
  // A message with an OK button, waited for.
  virtual void ShowMessage(const QString& text) = 0;
  // The box that ends a command which failed.
  virtual void ShowError(const QString& text) = 0;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<QString> ChooseFileToOpen(const TFileDialogSettings& dialog) = 0;
  virtual std::optional<QString> ChooseFileToSave(const TFileDialogSettings& dialog) = 0;
  // The print dialog: true once the user has set printer up and chosen to
  // print, false when the user cancels.
  virtual bool ChoosePrinter(QPrinter& printer) = 0;
};
