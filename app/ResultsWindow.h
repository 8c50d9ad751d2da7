#pragma once
// The results window: the last throws plotted (the path of each in its own
// colour, labelled with what changed since the one before; the beam's
// angle and angular velocity during the firing, the speed and height during
// the flight, and where the drive's work went, for the latest), and the
// latest throw's samples, summary and plots exported. Not modal: the main
// window goes on while it is open.

#include <QColor>
#include <QString>
#include <QWidget>
#include <deque>
#include <vector>

#include "Catapult.h"
#include "DesignedSetup.h"
#include "Prompts.h"
#include "ThrowSummary.h"

class QChart;
class QChartView;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

// One throw as the window keeps it: its samples, summary and Setup page.
struct TResultsThrow {
  std::vector<velmora::TFireSample> FireSamples;  // while it is the latest
  std::vector<velmora::TFlightSample> FlightSamples;
  int32_t FireCount = 0, FlightCount = 0;
  long double PivotHeight = 0;
  velmora::TThrowSummary Summary;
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

  // The plots, in the order of their tabs.
  enum class TPlot { Path, Firing, Flight, Energy };
  QChart* Chart(TPlot plot) const;
  QChartView* ChartView(TPlot plot) const;
  QTabWidget* PlotTabs = nullptr;
  QListWidget* ThrowList = nullptr;
  QPushButton *HideBtn = nullptr, *ClearBtn = nullptr, *FiringCsvBtn = nullptr,
              *FlightCsvBtn = nullptr, *JsonBtn = nullptr, *PngBtn = nullptr, *SvgBtn = nullptr,
              *CopyBtn = nullptr;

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

  TFileDialogSettings CsvDialog, JsonDialog, PngDialog, SvgDialog;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Replot();
  void PlotPath();
  void PlotFiring(const TResultsThrow& latest);
  void PlotFlight(const TResultsThrow& latest);
  void PlotEnergy(const TResultsThrow& latest);
  void FillThrowList();
  void ExportText(TFileDialogSettings& dialog, const std::string& text);
  bool WriteFile(const QString& path, const QByteArray& bytes);
  void RememberPlace();

  IPrompts& Prompts;
  QString SettingsFile;
  std::deque<TResultsThrow> Kept;
  int ThrowsSeen = 0;
  bool FillingList = false;
  std::vector<QChartView*> Views;
};
