#include "ResultsWindow.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSettings>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <numbers>

#include "ThrowExport.h"
#include "SetupChanges.h"
#include "Units.h"

namespace {

constexpr long double kDegPerRad = 180 / std::numbers::pi_v<long double>;

// Eight colours that stay apart on white and from each other.
const QColor kThrowColours[TResultsWindow::kKeptThrows] = {
    QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
    QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
    QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};

const QString kGroup = QStringLiteral("ResultsWindow");
const QString kGeometryKey = QStringLiteral("Geometry");

QValueAxis* NewAxis(QChart* chart, const QString& title, Qt::Alignment side) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  chart->addAxis(axis, side);
  return axis;
}

// A series that serves as a mark: no entry of its own in the legend.
void HideFromLegend(QChart* chart, QAbstractSeries* series) {
  for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
}

void Attach(QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  series->attachAxis(x);
  series->attachAxis(y);
}

// The chart taken apart for a new plot: series and axes.
void Empty(QChart* chart) {
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
}

TFileDialogSettings SaveDialog(const QString& title, const QString& type, const QString& ext) {
  return {title,
          {{type + QStringLiteral(" (*.") + ext + QLatin1Char(')'), QStringLiteral("*.") + ext},
           {QStringLiteral("Any file (*.*)"), QStringLiteral("*.*")}},
          ext,
          {},
          true};
}

}  // namespace

TResultsWindow::TResultsWindow(IPrompts& prompts, const QString& settingsFile, QWidget* parent)
    : QWidget(parent, Qt::Window),
      CsvDialog(SaveDialog(QStringLiteral("Export samples"), QStringLiteral("CSV files"),
                           QStringLiteral("csv"))),
      JsonDialog(SaveDialog(QStringLiteral("Export summary"), QStringLiteral("JSON files"),
                            QStringLiteral("json"))),
      PngDialog(SaveDialog(QStringLiteral("Export plot"), QStringLiteral("PNG images"),
                           QStringLiteral("png"))),
      SvgDialog(SaveDialog(QStringLiteral("Export plot"), QStringLiteral("SVG images"),
                           QStringLiteral("svg"))),
      Prompts(prompts),
      SettingsFile(settingsFile) {
  setObjectName(QStringLiteral("ResultsWindow"));
  setWindowTitle(QStringLiteral("Velmora - Results"));
  PlotTabs = new QTabWidget(this);
  for (const QString& title : {QStringLiteral("Path"), QStringLiteral("Firing"),
                               QStringLiteral("Flight"), QStringLiteral("Energy")}) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart, PlotTabs);
    view->setRenderHint(QPainter::Antialiasing);
    Views.push_back(view);
    PlotTabs->addTab(view, title);
  }

  ThrowList = new QListWidget(this);
  ThrowList->setObjectName(QStringLiteral("ThrowList"));
  ThrowList->setToolTip(QStringLiteral("Untick a throw to hide its path"));
  HideBtn = new QPushButton(QStringLiteral("Hide"), this);
  ClearBtn = new QPushButton(QStringLiteral("Clear all"), this);
  FiringCsvBtn = new QPushButton(QStringLiteral("Firing CSV\u2026"), this);
  FlightCsvBtn = new QPushButton(QStringLiteral("Flight CSV\u2026"), this);
  JsonBtn = new QPushButton(QStringLiteral("Summary JSON\u2026"), this);
  PngBtn = new QPushButton(QStringLiteral("Plot PNG\u2026"), this);
  SvgBtn = new QPushButton(QStringLiteral("Plot SVG\u2026"), this);
  CopyBtn = new QPushButton(QStringLiteral("Copy summary"), this);

  auto* side = new QGridLayout;
  side->addWidget(ThrowList, 0, 0, 1, 2);
  side->addWidget(HideBtn, 1, 0);
  side->addWidget(ClearBtn, 1, 1);
  side->addWidget(FiringCsvBtn, 2, 0);
  side->addWidget(FlightCsvBtn, 2, 1);
  side->addWidget(JsonBtn, 3, 0);
  side->addWidget(CopyBtn, 3, 1);
  side->addWidget(PngBtn, 4, 0);
  side->addWidget(SvgBtn, 4, 1);
  auto* whole = new QHBoxLayout(this);
  whole->addWidget(PlotTabs, 3);
  whole->addLayout(side, 1);

  connect(ThrowList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (FillingList) return;
    SetThrowHidden(ThrowList->row(item), item->checkState() != Qt::Checked);
  });
  connect(HideBtn, &QPushButton::clicked, this, [this] {
    if (const int row = ThrowList->currentRow(); row >= 0) SetThrowHidden(row, true);
  });
  connect(ClearBtn, &QPushButton::clicked, this, &TResultsWindow::ClearThrows);
  connect(FiringCsvBtn, &QPushButton::clicked, this, &TResultsWindow::ExportFiringCsv);
  connect(FlightCsvBtn, &QPushButton::clicked, this, &TResultsWindow::ExportFlightCsv);
  connect(JsonBtn, &QPushButton::clicked, this, &TResultsWindow::ExportSummaryJson);
  connect(PngBtn, &QPushButton::clicked, this, &TResultsWindow::ExportPlotPng);
  connect(SvgBtn, &QPushButton::clicked, this, &TResultsWindow::ExportPlotSvg);
  connect(CopyBtn, &QPushButton::clicked, this, &TResultsWindow::CopySummary);

  resize(960, 560);
  if (!SettingsFile.isEmpty()) {
    QSettings settings(SettingsFile, QSettings::IniFormat);
    restoreGeometry(settings.value(kGroup + QLatin1Char('/') + kGeometryKey).toByteArray());
  }
  Replot();
}

TResultsWindow::~TResultsWindow() = default;

void TResultsWindow::closeEvent(QCloseEvent* event) {
  RememberPlace();
  QWidget::closeEvent(event);
}

void TResultsWindow::RememberPlace() {
  if (SettingsFile.isEmpty()) return;
  QSettings settings(SettingsFile, QSettings::IniFormat);
  settings.setValue(kGroup + QLatin1Char('/') + kGeometryKey, saveGeometry());
}

QChartView* TResultsWindow::ChartView(TPlot plot) const { return Views[static_cast<int>(plot)]; }

QChart* TResultsWindow::Chart(TPlot plot) const { return ChartView(plot)->chart(); }

void TResultsWindow::AddThrow(const velmora::TCatapult& c, const velmora::TThrowSummary& summary,
                              const velmora::TSetupData& thrown, char separator) {
  TResultsThrow kept;
  kept.FireSamples.assign(c.FireSamples.begin(), c.FireSamples.begin() + (c.FireCount + 1));
  kept.FlightSamples.assign(c.FlightSamples.begin(), c.FlightSamples.begin() + (c.FlightCount + 1));
  kept.FireCount = c.FireCount;
  kept.FlightCount = c.FlightCount;
  kept.PivotHeight = c.PivotHeight;
  kept.Summary = summary;
  kept.Setup = thrown;
  kept.Number = ++ThrowsSeen;
  const QString change =
      Kept.empty()
          ? QStringLiteral("first throw")
          : QString::fromStdString(velmora::SetupChangesText(Kept.back().Setup, thrown, separator));
  kept.Label = QString::number(kept.Number) + QStringLiteral(": ") + change;
  if (Kept.size() >= kKeptThrows) Kept.pop_front();
  // Only the latest throw's firing is plotted and exported; a long throw's
  // firing samples run to tens of megabytes.
  if (!Kept.empty()) Kept.back().FireSamples = {};
  // Each kept throw in a colour of its own: the first one no other has.
  for (const QColor& colour : kThrowColours) {
    bool taken = false;
    for (const TResultsThrow& other : Kept) taken = taken || other.Colour == colour;
    if (!taken) {
      kept.Colour = colour;
      break;
    }
  }
  Kept.push_back(std::move(kept));
  FillThrowList();
  Replot();
}

void TResultsWindow::ClearThrows() {
  Kept.clear();
  ThrowsSeen = 0;
  FillThrowList();
  Replot();
}

void TResultsWindow::SetThrowHidden(int index, bool hidden) {
  if (index < 0 || index >= static_cast<int>(Kept.size())) return;
  Kept[index].Hidden = hidden;
  FillThrowList();
  PlotPath();
}

QStringList TResultsWindow::Labels() const {
  QStringList labels;
  for (const TResultsThrow& kept : Kept) labels << kept.Label;
  return labels;
}

void TResultsWindow::FillThrowList() {
  FillingList = true;
  const int current = ThrowList->currentRow();
  ThrowList->clear();
  for (const TResultsThrow& kept : Kept) {
    auto* item = new QListWidgetItem(kept.Label, ThrowList);
    item->setForeground(kept.Colour);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(kept.Hidden ? Qt::Unchecked : Qt::Checked);
  }
  ThrowList->setCurrentRow(std::min(current, ThrowList->count() - 1));
  FillingList = false;
  const bool any = !Kept.empty();
  for (QPushButton* button : {HideBtn, ClearBtn, FiringCsvBtn, FlightCsvBtn, JsonBtn, CopyBtn})
    button->setEnabled(any);
}

void TResultsWindow::Replot() {
  PlotPath();
  for (TPlot plot : {TPlot::Firing, TPlot::Flight, TPlot::Energy}) {
    Empty(Chart(plot));
    Chart(plot)->setTitle(QString());
  }
  if (Kept.empty()) return;
  PlotFiring(Kept.back());
  PlotFlight(Kept.back());
  PlotEnergy(Kept.back());
}

void TResultsWindow::PlotPath() {
  QChart* chart = Chart(TPlot::Path);
  Empty(chart);
  chart->setTitle(QStringLiteral("Path: height above the ground against x"));
  if (Kept.empty()) return;
  const QString unit = QString::fromStdString(
      velmora::UnitText(velmora::TUnitKind::Length, Kept.back().Setup.UnitsIndex));
  QValueAxis* x = NewAxis(chart, QStringLiteral("x (") + unit + QLatin1Char(')'), Qt::AlignBottom);
  QValueAxis* y =
      NewAxis(chart, QStringLiteral("height (") + unit + QLatin1Char(')'), Qt::AlignLeft);
  double left = 0, right = 0, top = 0;
  bool first = true;
  for (const TResultsThrow& kept : Kept) {
    if (kept.Hidden) continue;
    auto* path = new QLineSeries;
    path->setName(kept.Label);
    path->setColor(kept.Colour);
    for (int32_t i = 1; i <= kept.FlightCount; ++i) {
      const velmora::TFlightSample& s = kept.FlightSamples[i];
      const double px = static_cast<double>(s.X);
      const double py = static_cast<double>(s.Y + kept.PivotHeight);
      path->append(px, py);
      left = first ? px : std::min(left, px);
      right = first ? px : std::max(right, px);
      top = first ? py : std::max(top, py);
      first = false;
    }
    chart->addSeries(path);
    Attach(path, x, y);
    // A path still rising at its end reached no apex to mark.
    if (kept.Summary.StillRising) continue;
    auto* apex = new QScatterSeries;
    apex->setName(QStringLiteral("apex"));
    apex->setColor(kept.Colour);
    apex->setMarkerSize(9);
    apex->append(static_cast<double>(kept.Summary.ApexX),
                 static_cast<double>(kept.Summary.ApexHeight));
    chart->addSeries(apex);
    Attach(apex, x, y);
    HideFromLegend(chart, apex);
  }
  if (first) return;
  auto* ground = new QLineSeries;
  ground->setName(QStringLiteral("ground"));
  QPen pen(QColor(0x8b, 0x5a, 0x2b));
  pen.setWidth(2);
  ground->setPen(pen);
  ground->append(left, 0);
  ground->append(right, 0);
  chart->addSeries(ground);
  Attach(ground, x, y);
  x->setRange(left, right);
  y->setRange(std::min(0.0, top) - 0.05 * std::fabs(top), top + 0.1 * std::fabs(top));
  x->applyNiceNumbers();
}

void TResultsWindow::PlotFiring(const TResultsThrow& latest) {
  QChart* chart = Chart(TPlot::Firing);
  chart->setTitle(QStringLiteral("Firing: the beam against time (throw %1)").arg(latest.Number));
  QValueAxis* t = NewAxis(chart, QStringLiteral("time (s)"), Qt::AlignBottom);
  QValueAxis* angleAxis = NewAxis(chart, QStringLiteral("beam angle (deg)"), Qt::AlignLeft);
  QValueAxis* speedAxis =
      NewAxis(chart, QStringLiteral("angular velocity (deg/sec)"), Qt::AlignRight);
  auto* angle = new QLineSeries;
  angle->setName(QStringLiteral("beam angle"));
  auto* angVel = new QLineSeries;
  angVel->setName(QStringLiteral("angular velocity"));
  for (int32_t i = 0; i <= latest.FireCount; ++i) {
    const velmora::TFireSample& s = latest.FireSamples[i];
    angle->append(static_cast<double>(s.Time), static_cast<double>(s.Angle * kDegPerRad));
    angVel->append(static_cast<double>(s.Time), static_cast<double>(s.AngVel * kDegPerRad));
  }
  chart->addSeries(angle);
  Attach(angle, t, angleAxis);
  chart->addSeries(angVel);
  Attach(angVel, t, speedAxis);
}

void TResultsWindow::PlotFlight(const TResultsThrow& latest) {
  QChart* chart = Chart(TPlot::Flight);
  const QString length = QString::fromStdString(
      velmora::UnitText(velmora::TUnitKind::Length, latest.Setup.UnitsIndex));
  chart->setTitle(
      QStringLiteral("Flight: speed and height against time (throw %1)").arg(latest.Number));
  QValueAxis* t = NewAxis(chart, QStringLiteral("time (s)"), Qt::AlignBottom);
  QValueAxis* speedAxis =
      NewAxis(chart, QStringLiteral("speed (") + length + QStringLiteral("/sec)"), Qt::AlignLeft);
  QValueAxis* heightAxis =
      NewAxis(chart, QStringLiteral("height (") + length + QLatin1Char(')'), Qt::AlignRight);
  auto* speed = new QLineSeries;
  speed->setName(QStringLiteral("speed"));
  auto* height = new QLineSeries;
  height->setName(QStringLiteral("height above the ground"));
  for (int32_t i = 1; i <= latest.FlightCount; ++i) {
    const velmora::TFlightSample& s = latest.FlightSamples[i];
    speed->append(static_cast<double>(s.Time), static_cast<double>(std::hypot(s.VX, s.VY)));
    height->append(static_cast<double>(s.Time), static_cast<double>(s.Y + latest.PivotHeight));
  }
  chart->addSeries(speed);
  Attach(speed, t, speedAxis);
  chart->addSeries(height);
  Attach(height, t, heightAxis);
}

void TResultsWindow::PlotEnergy(const TResultsThrow& latest) {
  QChart* chart = Chart(TPlot::Energy);
  const velmora::TThrowSummary& s = latest.Summary;
  const QString error = s.EnergyError ? QString::number(static_cast<double>(*s.EnergyError), 'g', 3)
                                      : QStringLiteral("none (no work done)");
  chart->setTitle(QStringLiteral("Where the drive's work went at release (throw %1); "
                                 "numerical error %2")
                      .arg(latest.Number)
                      .arg(error));
  auto* set = new QBarSet(QString::fromStdString(
      velmora::UnitText(velmora::TUnitKind::Energy, latest.Setup.UnitsIndex)));
  const long double projectile = s.BeamEnergy * s.ProjectileShare;
  *set << static_cast<double>(s.DriveWork) << static_cast<double>(s.BeamEnergy - projectile)
       << static_cast<double>(projectile);
  auto* series = new QBarSeries;
  series->append(set);
  series->setLabelsVisible(true);
  chart->addSeries(series);
  auto* categories = new QBarCategoryAxis;
  categories->append(
      {QStringLiteral("drive's work"), QStringLiteral("beam"), QStringLiteral("projectile")});
  chart->addAxis(categories, Qt::AlignBottom);
  QValueAxis* energy = NewAxis(chart, QStringLiteral("energy"), Qt::AlignLeft);
  Attach(series, categories, energy);
  energy->setMin(std::min(0.0, static_cast<double>(s.DriveWork)));
}

QString TResultsWindow::SummaryText() const {
  if (Kept.empty()) return {};
  return QString::fromStdString(
      velmora::SummaryText(Kept.back().Summary, Kept.back().Setup.UnitsIndex));
}

bool TResultsWindow::WriteFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
    return true;
  Prompts.ShowError(QStringLiteral("Unable to write to ") + path + QLatin1Char('.'));
  return false;
}

void TResultsWindow::ExportText(TFileDialogSettings& dialog, const std::string& text) {
  const std::optional<QString> path = Prompts.ChooseFileToSave(dialog);
  if (!path) return;
  WriteFile(*path, QByteArray::fromStdString(text));
}

void TResultsWindow::ExportFiringCsv() {
  if (Kept.empty()) return;
  const TResultsThrow& latest = Kept.back();
  ExportText(CsvDialog, velmora::FiringCsv(latest.FireSamples, latest.FireCount));
}

void TResultsWindow::ExportFlightCsv() {
  if (Kept.empty()) return;
  const TResultsThrow& latest = Kept.back();
  ExportText(CsvDialog, velmora::FlightCsv(latest.FlightSamples, latest.FlightCount));
}

void TResultsWindow::ExportSummaryJson() {
  if (Kept.empty()) return;
  ExportText(JsonDialog, velmora::SummaryJson(Kept.back().Summary, Kept.back().Setup.UnitsIndex));
}

void TResultsWindow::ExportPlotPng() {
  const std::optional<QString> path = Prompts.ChooseFileToSave(PngDialog);
  if (!path) return;
  const QPixmap picture = ChartView(static_cast<TPlot>(PlotTabs->currentIndex()))->grab();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  WriteFile(*path, bytes);
}

void TResultsWindow::ExportPlotSvg() {
  const std::optional<QString> path = Prompts.ChooseFileToSave(SvgDialog);
  if (!path) return;
  QChartView* view = ChartView(static_cast<TPlot>(PlotTabs->currentIndex()));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(view->size());
  svg.setViewBox(QRect(QPoint(0, 0), view->size()));
  svg.setTitle(PlotTabs->tabText(PlotTabs->currentIndex()));
  QPainter painter(&svg);
  view->render(&painter);
  painter.end();
  WriteFile(*path, bytes);
}

void TResultsWindow::CopySummary() {
  if (Kept.empty()) return;
  QApplication::clipboard()->setText(SummaryText());
}
