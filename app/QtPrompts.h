#pragma once
// The real dialogs: message boxes and file dialogs over the active window.

#include <QFileDialog>
#include <memory>

#include "Prompts.h"

// A file dialog set up as settings say, for accepting in mode; it lists
// folders without looking into their files, offers the settings' places in
// its side bar, and is always Qt's own dialog, the one that takes them.
std::unique_ptr<QFileDialog> MakeFileDialog(const TFileDialogSettings& settings,
                                            QFileDialog::AcceptMode mode, QWidget* owner);

class TQtPrompts : public IPrompts {
 public:
  bool AskYesNo(const QString& question) override;
  TAnswer AskYesNoCancel(const QString& question) override;
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  std::optional<QString> ChooseFileToOpen(const TFileDialogSettings& dialog) override;
  std::optional<QString> ChooseFileToSave(const TFileDialogSettings& dialog) override;
  bool ChoosePrinter(QPrinter& printer) override;
};
