#pragma once
// "Measured throws": the throws made with the real catapult, typed or pasted
// from a spreadsheet into a table, the Setup page's quantities the user is
// unsure of fitted to them on a worker thread, the fitted values with their
// standard errors, measured against predicted for every throw, and a
// prediction of a throw not yet made. Apply writes the fitted values into
// their fields as if typed. Not modal: the main window goes on.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "Calibration.h"
#include "DesignedSetup.h"
#include "PathFit.h"
#include "Prompts.h"
#include "StudyRunner.h"

class QChart;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TTrackedThrowsWindow;

class TMeasuredThrowsWindow final : public QWidget {
  Q_OBJECT

 public:
  // page gives the Setup page a fit starts from; apply writes a fitted
  // value into its entry field.
  TMeasuredThrowsWindow(IPrompts& prompts, std::function<velmora::TSetupData()> page,
                        std::function<void(velmora::TEntry, long double)> apply, char separator,
                        QWidget* parent = nullptr);
  ~TMeasuredThrowsWindow() override;

  // The table's columns by their CSV names ("Geometry/Final Angle", "range",
  // "range_sd"); the throws are its rows.
  void SetColumns(const QStringList& names);
  QStringList Columns() const;
  // Text with tabs between cells and a line per row, into the table from
  // its current cell on; a first line of column names sets the columns.
  void Paste(const QString& text);
  // The table as CSV text, as Export CSV writes it.
  std::string TableCsv() const;
  // The table's throws as CSV with ".", as a project keeps them; raises
  // std::invalid_argument naming the first cell that cannot be read.
  std::string ThrowsCsv() const;
  // Throws kept so (a project's) in the table, in place of its own.
  void TakeThrowsCsv(const std::string& csv);
  void ImportCsv();
  void ExportCsv();
  // Throws below those typed, each column they use added: the tracked
  // throws' releases.
  void AddThrows(const std::vector<velmora::TMeasuredThrow>& throws);
  // The window that reads tracked paths of filmed throws, made when first asked.
  TTrackedThrowsWindow& Tracked();
  // The paths listed there, for the report beside the fit.
  std::vector<velmora::TPathFit> TrackedFits() const;

  void Fit();
  void ApplyFit();
  void PredictNext();

  // Runs the fit.
  TStudyRunner* Runner = nullptr;
  QTableWidget* Table = nullptr;
  QTableWidget* NextThrow = nullptr;  // one row: the settings of a throw to predict
  QComboBox* ColumnBox = nullptr;
  QListWidget* FitList = nullptr;  // the quantities to fit, checkable
  QCheckBox* AsAnimated = nullptr;
  QPushButton *FitBtn = nullptr, *CancelBtn = nullptr, *ApplyBtn = nullptr,
              *PredictBtn = nullptr, *TrackedBtn = nullptr;
  QProgressBar* Progress = nullptr;
  QLabel* FitText = nullptr;
  // What the throws cannot tell, in words with the remedy; empty when
  // nothing is to be said.
  QLabel* WarningText = nullptr;
  // The correlations between the fitted values, row and column by caption.
  QTableWidget* CorrelationTable = nullptr;
  QLabel* PredictionText = nullptr;
  QChart* Chart = nullptr;
  // What goes where, above the table.
  QLabel* Hint = nullptr;
  static constexpr const char* kHint =
      "Each row is a throw of the real catapult: type or paste (Ctrl+V, from a spreadsheet) the "
      "settings it had where they differ from the Setup page, and what was measured, under the "
      "columns' captions; add a column for any other setting or outcome with the box below. "
      "Then tick the quantities to fit and press Fit.";
  const std::optional<velmora::TCalibration>& Result() const { return Last; }
  // The Setup page the latest fit started from.
  const velmora::TSetupData& ResultPage() const { return FitPage; }

 signals:
  // A fit came to its end: answered, cancelled or refused.
  void FitFinished();
  // The fitted values are on the Setup page: the fit describes it as it is.
  void FitApplied();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void AddColumn();
  void RemoveColumn();
  void Forget();
  // The throws into the table, with the columns given and those they use.
  void ShowThrows(const std::vector<velmora::TMeasuredThrow>& throws, QStringList columns);
  // The throw the fit makes of each page.
  velmora::TThrowKind ThrowKind() const;
  void Show(const velmora::TCalibration& calibration);
  void Plot(const velmora::TCalibration& calibration);
  void ShowWarnings(const velmora::TCalibration& calibration);
  void ShowCorrelation(const velmora::TCalibration& calibration);
  QString Figure(long double value, int digits) const;
  QString Uncertainty(const velmora::TPrediction& prediction) const;
  QString UncertaintyParts(const velmora::TPrediction& prediction) const;
  QString EntryCaption(velmora::TEntry entry) const;

  IPrompts& Prompts;
  std::function<velmora::TSetupData()> Page;
  std::function<void(velmora::TEntry, long double)> Apply;
  char Separator;
  // The page and study base the latest fit started from.
  velmora::TSetupData FitPage{};
  std::shared_ptr<const velmora::TStudyBase> FitBase;
  std::optional<velmora::TCalibration> Last;
  TFileDialogSettings CsvDialog;
  TTrackedThrowsWindow* TrackedWindow = nullptr;
};
