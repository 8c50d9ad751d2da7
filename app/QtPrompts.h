#pragma once
// The real dialogs: message boxes and file dialogs over the active window.

#include "Prompts.h"

class TQtPrompts : public IPrompts {
 public:
  bool AskYesNo(const QString& question) override;
  TAnswer AskYesNoCancel(const QString& question) override;
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  std::optional<QString> ChooseFileToOpen(const TFileDialogSettings& dialog) override;
  std::optional<QString> ChooseFileToSave(const TFileDialogSettings& dialog) override;
};
