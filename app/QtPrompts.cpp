#include "QtPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QStringList>

#include "NameOnlyIconProvider.h"

namespace {

// Dialogs belong to whichever of our windows is in front, so they stay
// above it and centre on it.
QWidget* Owner() { return QApplication::activeWindow(); }

QMessageBox::StandardButton RunBox(QMessageBox::Icon icon, const QString& title,
                                   const QString& text, QMessageBox::StandardButtons buttons) {
  // A message may break its lines with a carriage return alone, which a
  // message box would not show as a break.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));

  QMessageBox box(icon, title, shown, buttons, Owner());
  // A field's text quoted in a message must never be read as markup.
  box.setTextFormat(Qt::PlainText);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

const QString kProgramTitle = QStringLiteral("Velmora");
const QString kConfirmTitle = QStringLiteral("Confirm");

// Qt's dialog takes an entry's pattern from the parentheses that end it. A
// name that already shows its pattern that way is used as it stands (less
// trailing blanks, which would hide the parentheses); any other gets it added.
QString QtFilter(const TFileFilter& filter) {
  const QString name = filter.Name.trimmed();
  const QString pattern = QLatin1Char('(') + filter.Pattern + QLatin1Char(')');
  return name.endsWith(pattern) ? name : name + QLatin1Char(' ') + pattern;
}

// A file dialog whose side bar offers folders of ours while it is open. Qt
// keeps a dialog's side bar in settings every Qt program shares when the
// dialog closes: ours go again first, so that only the user's own are kept.
class TPlacesFileDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  TPlacesFileDialog(const TPlacesFileDialog&) = delete;
  TPlacesFileDialog& operator=(const TPlacesFileDialog&) = delete;

  ~TPlacesFileDialog() override {
    QList<QUrl> kept = sidebarUrls();
    for (const QUrl& place : Added) kept.removeAll(place);
    setSidebarUrls(kept);
  }

  void Offer(const QStringList& folders) {
    QList<QUrl> places = sidebarUrls();
    for (const QString& folder : folders) {
      const QUrl place = QUrl::fromLocalFile(QDir::cleanPath(folder));
      if (!QFileInfo(folder).isDir() || places.contains(place)) continue;
      places << place;
      Added << place;
    }
    setSidebarUrls(places);
  }

 private:
  QList<QUrl> Added;
};

std::optional<QString> RunFileDialog(const TFileDialogSettings& settings,
                                     QFileDialog::AcceptMode mode) {
  const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(settings, mode, Owner());
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
    return std::nullopt;
  return dialog->selectedFiles().constFirst();
}

}  // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(const TFileDialogSettings& settings,
                                            QFileDialog::AcceptMode mode, QWidget* owner) {
  static TNameOnlyIconProvider byName;
  auto dialog = std::make_unique<TPlacesFileDialog>(owner, settings.Title, settings.InitialDir);
  // A desktop's own dialog would take neither the places nor the icons.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setIconProvider(&byName);
  dialog->Offer(settings.Places);
  dialog->setAcceptMode(mode);
  dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
  QStringList filters;
  for (const TFileFilter& filter : settings.Filters) filters << QtFilter(filter);
  dialog->setNameFilters(filters);
  dialog->setDefaultSuffix(settings.DefaultExt);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !settings.OverwritePrompt);
  return dialog;
}

bool TQtPrompts::AskYesNo(const QString& question) {
  return RunBox(QMessageBox::Question, kConfirmTitle, question,
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

TAnswer TQtPrompts::AskYesNoCancel(const QString& question) {
  switch (RunBox(QMessageBox::Question, kConfirmTitle, question,
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    default: return TAnswer::Cancel;
  }
}

void TQtPrompts::ShowMessage(const QString& text) {
  RunBox(QMessageBox::NoIcon, kProgramTitle, text, QMessageBox::Ok);
}

void TQtPrompts::ShowError(const QString& text) {
  RunBox(QMessageBox::Critical, kProgramTitle, text, QMessageBox::Ok);
}

std::optional<QString> TQtPrompts::ChooseFileToOpen(const TFileDialogSettings& dialog) {
  return RunFileDialog(dialog, QFileDialog::AcceptOpen);
}

std::optional<QString> TQtPrompts::ChooseFileToSave(const TFileDialogSettings& dialog) {
  return RunFileDialog(dialog, QFileDialog::AcceptSave);
}

bool TQtPrompts::ChoosePrinter(QPrinter& printer) {
  QPrintDialog dialog(&printer, Owner());
  return dialog.exec() == QDialog::Accepted;
}
