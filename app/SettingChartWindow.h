#pragma once
// "Setting chart…": the sheet a team takes to an event where the projectile
// (or another quantity) is announced on the day. One quantity of the Setup
// page across, the target ranges down, and in each cell the value of the
// quantity to set that throws to that target. Make works in a worker on
// every core while the window goes on, with progress and Cancel; the chart
// shows as a table (out-of-reach cells marked, every setting of a cell
// listed) and as a plot of the set value against the target, one curve per
// value across. With the Spread window's tolerances, each cell also shows
// the landing's standard deviation at its setting under them. Export CSV
// writes the chart as velmora-run's --chart does; "Add to report" hands it
// to the window's report.

#include <QDialog>
#include <functional>
#include <optional>
#include <stop_token>

#include "ChartSheet.h"
#include "DesignSearch.h"
#include "EventPanel.h"
#include "Prompts.h"
#include "StudyRunner.h"
#include "SettingChart.h"
#include "SpreadWindow.h"

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableWidget;

// A chart as it was made: the page it was made from, what was asked, what
// came, and its quantities.
struct TChartRun {
  velmora::TSetupData Page{};
  velmora::TSettingChartStudy Study;
  velmora::TSettingChart Chart;
  velmora::TEntry Across = velmora::TEntry::ProjectileMass;
  velmora::TEntry Vary = velmora::TEntry::FinalAngle;
  int32_t UnitsIndex = 0;
  double Seconds = 0;  // how long it took
};

class TSettingChartWindow final : public QDialog {
  Q_OBJECT

 public:
  // page gives the Setup page as it stands when Make is clicked.
  TSettingChartWindow(std::function<velmora::TSetupData()> page, IPrompts& prompts,
                      char separator, QWidget* parent);
  ~TSettingChartWindow() override;

  QComboBox *AcrossBox = nullptr, *VaryBox = nullptr;
  // Which throw the chart makes: converged (the first item) or as animated.
  QComboBox* ThrowBox = nullptr;
  // Each cell's setting thrown CellThrowsBox times under the Spread
  // window's tolerances, drawn from its seed; enabled while it has some.
  QCheckBox* ToleranceBox = nullptr;
  QSpinBox* CellThrowsBox = nullptr;
  QLineEdit *AcrossFromEdit = nullptr, *AcrossToEdit = nullptr, *AcrossStepEdit = nullptr;
  QLineEdit *TargetFromEdit = nullptr, *TargetToEdit = nullptr, *TargetStepEdit = nullptr;
  QLineEdit *VaryFromEdit = nullptr, *VaryToEdit = nullptr;
  QPushButton *MakeBtn = nullptr, *CancelBtn = nullptr, *CsvBtn = nullptr, *ReportBtn = nullptr;
  // "Sheet…" and "Print sheet…": the chart's one-page sheet, as a PDF or
  // printed.
  QPushButton *SheetBtn = nullptr, *PrintSheetBtn = nullptr;
  QProgressBar* Progress = nullptr;
  QLabel *Answer = nullptr, *TargetsLabel = nullptr;
  // Target rows, across columns.
  QTableWidget* Table = nullptr;
  QChart* Plot = nullptr;
  QChartView* PlotView = nullptr;
  // The event's targets, zone, scatter, score and correction.
  TEventPanel* Event = nullptr;

  // The text of an out-of-reach cell, and how several settings of one cell
  // are set apart.
  static constexpr const char* kOutOfReach = "out of reach";
  static constexpr const char* kOr = " or ";
  // What sets a cell's landing miss apart from its setting: "20.258°
  // (miss ± 0.092 m)".
  static constexpr const char* kMiss = " (miss \u00b1 ";

  void Make();
  // Runs the chart; its Cancel returns at once, the chart shown as
  // cancelled.
  TStudyRunner* Runner = nullptr;
  // The latest chart made whole.
  const std::optional<TChartRun>& LastChart() const { return Last; }
  void ExportCsv();
  void SaveSheet();
  void PrintSheet();
  // What the sheet says besides the chart: the catapult's name and the fit
  // it rests on, as the main window has them when the sheet is made.
  struct TSheetSource {
    std::string Name;
    std::optional<velmora::TReportMeasured> Fit;
  };
  void SetSheetSource(std::function<TSheetSource()> source);
  // A chart made before, as a project kept it, shown as if just made.
  void ShowChart(const velmora::TReportChart& chart);
  // Where the tolerances come from (the Spread window's table), and a
  // look at them again when they change there.
  void SetToleranceSource(std::function<TGivenTolerances()> source);
  // What the measured throws' last fit says of their scatter.
  void SetThrowScatter(const std::optional<velmora::TScatterEvidence>& evidence);
  void TolerancesChanged();

 signals:
  // Make came to its end: made or cancelled.
  void ChartFinished();
  // A chart was made whole: LastChart() holds it.
  void ChartMade();
  // "Add to report": LastChart() is the report's setting chart.
  void ReportWanted();

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing stops a chart under way without waiting for it.
  void closeEvent(QCloseEvent* event) override;

 private:
  void NameQuantities(int32_t units);
  void AcrossChosen();
  void VaryChosen();
  // The chart the fields ask for; empty, with the reason said, when one of
  // them is not what it must be.
  std::optional<TChartRun> Asked();
  std::optional<long double> Number(const QLineEdit* edit, const QString& what);
  std::optional<std::vector<long double>> Steps(QLineEdit* from, QLineEdit* to, QLineEdit* step,
                                                const QString& what);
  void Show(TChartRun run);
  void ShowTable(const TChartRun& run);
  void ShowPlot(const TChartRun& run);
  void Say(const QString& text);
  QString Shown(long double value) const;
  QString Miss(long double sd) const;
  // The chance and score a cell adds after its setting, and its tooltip's
  // lines of the best setting and the refused ones.
  void AddEventFigures(const TChartRun& run, const velmora::TChartCell& cell, QString& text,
                       QString& tip) const;
  void CellChosen(int row, int column);

  QSplitter* Split = nullptr;
  std::function<velmora::TSetupData()> Page;
  std::function<TGivenTolerances()> ToleranceSource;
  std::function<TSheetSource()> SheetSource;
  // The latest chart's sheet, dated today.
  velmora::TChartSheet Sheet() const;
  IPrompts& Prompts;
  char Separator;
  TFileDialogSettings CsvDialog, SheetDialog;
  std::optional<TChartRun> Last;
};
