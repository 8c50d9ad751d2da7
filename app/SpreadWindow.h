#pragma once
// "Spread…": how reliably the Setup page's catapult hits. The page's
// quantities in a table, each with a tolerance (a standard deviation, or a
// half-width for an even spread); N throws drawn from a seed; a landing
// zone. Run throws them on every core in a worker while the window goes on,
// with progress and Cancel, and shows the histogram of landing distances
// with the zone, the hit probability and the tornado chart of the
// sensitivities. "Most reliable…" searches one quantity's interval for the
// value that hits most often, and Apply writes it into its field as if
// typed. The throws export as CSV, the plots as PNG or SVG.

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "DesignSearch.h"
#include "MostReliable.h"
#include "Prompts.h"
#include "ReportExtras.h"
#include "Sensitivity.h"
#include "Spread.h"
#include "StudyRunner.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

// What the tolerance table and the seed give a study: the tolerances, each
// as a run takes it, and the seed; or, when one of them is not what it must
// be, why not, and no tolerances.
struct TGivenTolerances {
  std::vector<velmora::TTolerance> Tolerances;
  uint64_t Seed = 0;
  QString Error;
};

// What one run made: the page and the study as it was asked, its throws,
// their statistics and the sensitivities.
struct TSpreadRun {
  velmora::TSetupData Page{};
  velmora::TSpreadStudy Study;
  std::optional<velmora::TLandingZone> Zone;
  std::vector<velmora::TSpreadThrow> Throws;
  velmora::TSpreadStatistics Statistics;
  std::vector<velmora::TSensitivity> Sensitivities;
  std::string Error;  // what ended the sensitivities, if anything
};

class TSpreadWindow final : public QDialog {
  Q_OBJECT

 public:
  // page gives the Setup page at the start of each run; apply writes a
  // found value into its entry field.
  TSpreadWindow(std::function<velmora::TSetupData()> page,
                std::function<void(velmora::TEntry, long double)> apply, IPrompts& prompts,
                char separator, QWidget* parent);
  ~TSpreadWindow() override;

  // Columns of Table: the quantity, its value on the page, its tolerance
  // (empty: fixed) and the tolerance's law.
  enum TColumn { kQuantity, kValue, kTolerance, kLaw };
  QTableWidget* Table = nullptr;
  QSpinBox* ThrowsBox = nullptr;
  QLineEdit *SeedEdit = nullptr, *CentreEdit = nullptr, *HalfWidthEdit = nullptr;
  QComboBox* ReliableBox = nullptr;
  QLineEdit *ReliableFromEdit = nullptr, *ReliableToEdit = nullptr;
  QPushButton *RunBtn = nullptr, *CancelBtn = nullptr, *ReliableBtn = nullptr,
              *ApplyBtn = nullptr, *CsvBtn = nullptr, *PngBtn = nullptr, *SvgBtn = nullptr;
  QProgressBar* Progress = nullptr;
  QLabel* Answer = nullptr;
  QChart *Histogram = nullptr, *Tornado = nullptr;
  QChartView *HistogramView = nullptr, *TornadoView = nullptr;

  // The page's values into the table, the tolerances kept, and an
  // interval about the chosen quantity's value for "Most reliable…".
  void ShowPage();
  // The page's values into the table alone: a run keeps the interval typed.
  void ShowValues();
  // Runs the spread and "Most reliable…"; its Cancel returns at once.
  TStudyRunner* Runner = nullptr;
  void Run();
  void FindMostReliable();
  const std::optional<TSpreadRun>& LastRun() const { return Last; }
  const std::optional<velmora::TMostReliable>& LastReliable() const { return Reliable; }
  TGivenTolerances GivenTolerances() const;
  // A spread kept before (a project's): its tolerances, seed, number of
  // throws and landing zone into the window's fields, in place of theirs.
  void TakeSettings(const velmora::TReportSpread& spread);

  void ExportCsv();
  void ExportPng();
  void ExportSvg();

 signals:
  // A run or a search came to its end, answered or cancelled.
  void WorkFinished();
  // A tolerance, its law or the seed was edited.
  void TolerancesChanged();

 protected:
  void done(int result) override;

 private:
  // The study of page the table, N and the seed describe; empty, with the
  // reason shown, when an entry of them is not a number.
  std::optional<velmora::TSpreadStudy> StudyOfTable(const velmora::TSetupData& page);
  std::optional<velmora::TLandingZone> Zone(bool needed);
  void Show(TSpreadRun run);
  void ShowReliable(velmora::TMostReliable found, velmora::TEntry entry);
  void DrawHistogram(const TSpreadRun& run);
  void DrawTornado(const TSpreadRun& run);
  QString GivenTolerance(const velmora::TSensitivity& row, const TSpreadRun& run) const;
  QString Shown(long double value) const;
  QString LengthUnit();

  std::function<velmora::TSetupData()> Page;
  std::function<void(velmora::TEntry, long double)> Apply;
  IPrompts& Prompts;
  char Separator;
  TFileDialogSettings CsvDialog, PngDialog, SvgDialog;
  std::optional<TSpreadRun> Last;
  std::optional<velmora::TMostReliable> Reliable;
  velmora::TEntry ReliableEntry = velmora::TEntry::FinalAngle;
};
