#pragma once
// Prompts for widget tests: every question, message, error box and file
// dialog is recorded in the order it comes, and questions take their answers
// from a plan made beforehand. A question with no planned answer fails the
// test and gets the cautious answer (No, Cancel, no file) instead of waiting
// for a user; a planned answer nobody asked for fails it too.

#include <gtest/gtest.h>

#include <QPrinter>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "Prompts.h"

class ScriptedPrompts : public IPrompts {
 public:
  enum class Kind { YesNo, YesNoCancel, Message, Error, OpenFile, SaveFile, Print };

  struct Prompt {
    Kind kind;
    QString text;                 // the question or message; a dialog's title
    TFileDialogSettings dialog;   // file dialogs only
  };

  ~ScriptedPrompts() override {
    for (const Plan& plan : Plans)
      ADD_FAILURE() << "a planned answer was never asked for (kind " << static_cast<int>(plan.kind)
                    << ")";
  }

  void PlanYesNo(bool yes) { Plans.push_back({Kind::YesNo, yes ? TAnswer::Yes : TAnswer::No, {}}); }
  void PlanYesNoCancel(TAnswer answer) { Plans.push_back({Kind::YesNoCancel, answer, {}}); }
  void PlanOpenFile(std::optional<QString> path) { Plans.push_back({Kind::OpenFile, {}, path}); }
  void PlanSaveFile(std::optional<QString> path) { Plans.push_back({Kind::SaveFile, {}, path}); }
  // The print dialog answered by printing into the PDF file at path, or
  // cancelled when there is none.
  void PlanPrint(std::optional<QString> path) { Plans.push_back({Kind::Print, {}, path}); }

  // Everything shown so far, in order.
  const std::vector<Prompt>& Shown() const { return Log; }

  // The texts shown of one kind, in order.
  QStringList Texts(Kind kind) const {
    QStringList texts;
    for (const Prompt& prompt : Log)
      if (prompt.kind == kind) texts << prompt.text;
    return texts;
  }

  void Clear() { Log.clear(); }

  bool AskYesNo(const QString& question) override {
    Log.push_back({Kind::YesNo, question, {}});
    const std::optional<Plan> plan = Take(Kind::YesNo, question);
    return plan && plan->answer == TAnswer::Yes;
  }

  TAnswer AskYesNoCancel(const QString& question) override {
    Log.push_back({Kind::YesNoCancel, question, {}});
    const std::optional<Plan> plan = Take(Kind::YesNoCancel, question);
    return plan ? plan->answer : TAnswer::Cancel;
  }

  void ShowMessage(const QString& text) override { Log.push_back({Kind::Message, text, {}}); }

  void ShowError(const QString& text) override { Log.push_back({Kind::Error, text, {}}); }

  std::optional<QString> ChooseFileToOpen(const TFileDialogSettings& dialog) override {
    Log.push_back({Kind::OpenFile, dialog.Title, dialog});
    const std::optional<Plan> plan = Take(Kind::OpenFile, dialog.Title);
    return plan ? plan->path : std::nullopt;
  }

  std::optional<QString> ChooseFileToSave(const TFileDialogSettings& dialog) override {
    Log.push_back({Kind::SaveFile, dialog.Title, dialog});
    const std::optional<Plan> plan = Take(Kind::SaveFile, dialog.Title);
    return plan ? plan->path : std::nullopt;
  }

  bool ChoosePrinter(QPrinter& printer) override {
    Log.push_back({Kind::Print, printer.docName(), {}});
    const std::optional<Plan> plan = Take(Kind::Print, printer.docName());
    if (!plan || !plan->path) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*plan->path);
    return true;
  }

 private:
  struct Plan {
    Kind kind;
    TAnswer answer;
    std::optional<QString> path;
  };

  std::optional<Plan> Take(Kind kind, const QString& asked) {
    if (Plans.empty() || Plans.front().kind != kind) {
      ADD_FAILURE() << "unplanned prompt: " << asked.toStdString();
      return std::nullopt;
    }
    const Plan plan = Plans.front();
    Plans.pop_front();
    return plan;
  }

  std::vector<Prompt> Log;
  std::deque<Plan> Plans;
};
