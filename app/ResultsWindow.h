#pragma once
// The results window: the last throws plotted, each in its own colour and
// labelled with what changed since the one before (the path, the beam's
// angle and angular velocity during the firing, the speed and height during
// the flight, and where the drive's work went), the list of them beside the
// plots as their legend, and the latest throw's samples, summary and the
// shown plot with its legend exported. Not modal: the main window goes on
// while it is open.

#include <QColor>
#include <QString>
#include <QWidget>
#include <deque>
#include <vector>

#include "Catapult.h"
#include "DesignedSetup.h"
#include "Prompts.h"
#include "ReportContents.h"
#include "ThrowJournal.h"
#include "ThrowCurves.h"
#include "ThrowSummary.h"

class QAbstractAxis;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPainter;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

// One throw as the window keeps it: its curves, summary and Setup page, and
// while it is the latest its samples, for the exports (a long throw's run
// to tens of megabytes).
struct TResultsThrow {
  std::vector<velmora::TFireSample> FireSamples;
  std::vector<velmora::TFlightSample> FlightSamples;
  int32_t FireCount = 0, FlightCount = 0;
  velmora::TThrowCurves Curves;
  velmora::TThrowSummary Summary;
  // This range less the range of the throw before it, when both landed.
  std::optional<long double> RangeChange;
  velmora::TSetupData Setup{};
  int Number = 0;  // 1 for the first throw the window was given
  QString Label;   // "3: Final Angle 45 → 50"
  QColor Colour;
  bool Hidden = false;
};

class TResultsWindow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kKeptThrows = 8;

  // settingsFile keeps the window's size and place (empty: not kept).
  TResultsWindow(IPrompts& prompts, const QString& settingsFile, QWidget* parent = nullptr);
  ~TResultsWindow() override;

  // The throw catapult holds, summarised; separator for the labels' numbers.
  void AddThrow(const velmora::TCatapult& catapult, const velmora::TThrowSummary& summary,
                const velmora::TSetupData& thrown, char separator);
  void ClearThrows();
  void SetThrowHidden(int index, bool hidden);

  const std::deque<TResultsThrow>& Throws() const { return Kept; }
  QStringList Labels() const;
  // The kept throws as a report lists them.
  std::vector<velmora::TComparedThrow> Compared() const;
  // Every throw the window was given, also those past its list and
  // before a "Clear all", numbered as the list numbered them.
  const velmora::TThrowJournal& Journal() const { return Record; }
  // A journal kept before (a project's), in place of this one.
  void TakeJournal(velmora::TThrowJournal journal);

  // The plots, in the order of their tabs.
  enum class TPlot { Path, Firing, Flight, Energy };
  QChart* Chart(TPlot plot) const;
  QChartView* ChartView(TPlot plot) const;
  QTabWidget* PlotTabs = nullptr;
  // What the shown plot's lines and marks mean, below it.
  QLabel* PlotNote = nullptr;
  QListWidget* ThrowList = nullptr;
  QPushButton *HideBtn = nullptr, *ClearBtn = nullptr, *FiringCsvBtn = nullptr,
              *FlightCsvBtn = nullptr, *JsonBtn = nullptr, *PngBtn = nullptr, *SvgBtn = nullptr,
              *CopyBtn = nullptr;
  // "Report…" and "Print…": the main window's report of its catapult, whose
  // commands (and keys) the main window gives them.
  QPushButton *ReportBtn = nullptr, *PrintBtn = nullptr;
  // "Export journal…": the journal as CSV, after its save dialog.
  QPushButton* JournalBtn = nullptr;
  void ExportJournalCsv();

  // The exports of the latest throw, each after its save dialog.
  void ExportFiringCsv();
  void ExportFlightCsv();
  void ExportSummaryJson();
  // The shown plot.
  void ExportPlotPng();
  void ExportPlotSvg();
  // The summary as velmora-run's text, onto the clipboard.
  void CopySummary();
  // The same text.
  QString SummaryText() const;
  // What a plot's lines and marks mean, and the throws it shows, with
  // their colours: the legend beside an exported plot.
  QString NoteOf(TPlot plot) const;
  std::vector<std::pair<QColor, QString>> LegendOf(TPlot plot) const;

  TFileDialogSettings CsvDialog, JsonDialog, PngDialog, SvgDialog, JournalDialog;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Replot();
  void PlotPath();
  void PlotFiring();
  void PlotFlight();
  void PlotEnergy();
  // Which of the options' losses a shown throw has: their bars and notes.
  struct TLossesShown {
    bool Bearing = false, Air = false;
  };
  TLossesShown LossesShown() const;
  void ShowNote();
  std::vector<const TResultsThrow*> ShownThrows() const;
  QString LengthUnit() const;
  // The shown plot and its legend beside it, as the exports draw them.
  QSize ExportSize() const;
  void PaintExport(QPainter& painter) const;
  void FillThrowList();
  void ExportText(TFileDialogSettings& dialog, const std::string& text);
  void RememberPlace();
  // A kept throw's curve in its plot, its points those the plot's width
  // needs (ColumnExtremes), drawn again whenever that width changes.
  struct TDrawnCurve {
    QChart* Chart;
    QLineSeries* Series;
    const std::vector<velmora::TCurvePoint>* Curve;
    int32_t Columns;
  };
  void DrawCurve(QChart* chart, const std::vector<velmora::TCurvePoint>& curve,
                 const QColor& colour, Qt::PenStyle style, const QString& name, QAbstractAxis* x,
                 QAbstractAxis* y);
  void ThinCurves(QChart* chart);
  void ThinOnResize(QChart* chart);

  IPrompts& Prompts;
  QString SettingsFile;
  std::deque<TResultsThrow> Kept;
  velmora::TThrowJournal Record;
  bool FillingList = false;
  std::vector<QChartView*> Views;
  std::vector<TDrawnCurve> Drawn;
};
