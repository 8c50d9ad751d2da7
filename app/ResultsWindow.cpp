#include "ResultsWindow.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <numbers>

#include "DecimalSeparator.h"
#include "PendulumTest.h"
#include "PlotCrosshair.h"
#include "PlotExport.h"
#include "WholeFile.h"
#include "WindowSettings.h"
#include "PlotTicks.h"
#include "ThrowExport.h"
#include "SetupChanges.h"
#include "ThrowReadout.h"
#include "Units.h"

namespace {

// Eight colours that stay apart on white and from each other.
const QColor kThrowColours[TResultsWindow::kKeptThrows] = {
    QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
    QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
    QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};

// The constructor reads the geometry under this group and key and RememberPlace writes it there.
// After a change to either, a stored geometry is no longer found and the window opens at its
// default size.
const QString kGroup = QStringLiteral("ResultsWindow");
const QString kGeometryKey = QStringLiteral("Geometry");

// The chart owns the axis once it is added, until Empty takes it off again. A series must still be
// tied to it by Attach.
QValueAxis* NewAxis(QChart* chart, const QString& title, Qt::Alignment side) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  chart->addAxis(axis, side);
  return axis;
}

// A series that serves as a mark: no entry of its own in the legend.
void Attach(QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  // Both the series and the axes must already be in the same chart, or Qt refuses to attach them.
  // Hence addSeries and addAxis come before this call throughout.
  series->attachAxis(x);
  series->attachAxis(y);
}

// The width of an exported plot's legend, beside it.
constexpr int kLegendWidth = 300;

// One throw's curve's series in its colour, without its points yet: solid
// for the first of a plot's two quantities, dashed for the second.
QLineSeries* AddCurve(QChart* chart, const QColor& colour, Qt::PenStyle style, const QString& name,
                      QAbstractAxis* x, QAbstractAxis* y) {
  auto* series = new QLineSeries;
  series->setName(name);
  QPen pen(colour);
  pen.setWidthF(1.5);
  pen.setStyle(style);
  series->setPen(pen);
  chart->addSeries(series);
  Attach(series, x, y);
  return series;
}

// A plot's chart, empty. The list of throws beside the plots is their
// legend, with labels whole however many there are.
QChart* NewPlotChart() {
  auto* chart = new QChart;
  chart->legend()->hide();
  KeepTicksNice(chart);
  return chart;
}

// The plot area's width in whole pixel columns; before the chart's first
// layout, enough for every point.
int32_t ColumnsOf(const QChart* chart) {
  const double width = chart->plotArea().width();
  return width >= 1 ? static_cast<int32_t>(std::ceil(width)) : velmora::kCurvePoints;
}

}  // namespace

TResultsWindow::TResultsWindow(IPrompts& prompts, const QString& settingsFile, QWidget* parent)
    : QWidget(parent, Qt::Window),
      CsvDialog(ExportDialog(QStringLiteral("Export samples"), QStringLiteral("CSV files"),
                           QStringLiteral("csv"))),
      JsonDialog(ExportDialog(QStringLiteral("Export summary"), QStringLiteral("JSON files"),
                            QStringLiteral("json"))),
      PngDialog(ExportDialog(QStringLiteral("Export plot"), QStringLiteral("PNG images"),
                           QStringLiteral("png"))),
      SvgDialog(ExportDialog(QStringLiteral("Export plot"), QStringLiteral("SVG images"),
                           QStringLiteral("svg"))),
      JournalDialog(ExportDialog(QStringLiteral("Export journal"), QStringLiteral("CSV files"),
                               QStringLiteral("csv"))),
      Prompts(prompts),
      SettingsFile(settingsFile) {
  setObjectName(QStringLiteral("ResultsWindow"));
  setWindowTitle(QStringLiteral("Velmora - Results"));
  PlotTabs = new QTabWidget(this);
  for (const QString& title : {QStringLiteral("Path"), QStringLiteral("Firing"),
                               QStringLiteral("Flight"), QStringLiteral("Energy")}) {
    auto* view = new QChartView(NewPlotChart(), PlotTabs);
    ThinOnResize(view->chart());
    view->setRenderHint(QPainter::Antialiasing);
    new TPlotCrosshair(view);
    Views.push_back(view);
    PlotTabs->addTab(view, title);
  }

  PlotNote = new QLabel(this);
  PlotNote->setObjectName(QStringLiteral("PlotNote"));
  PlotNote->setWordWrap(true);
  PlotNote->setTextInteractionFlags(Qt::TextSelectableByMouse);

  ThrowList = new QListWidget(this);
  ThrowList->setObjectName(QStringLiteral("ThrowList"));
  ThrowList->setToolTip(QStringLiteral("The throws plotted, in their colours; untick one to hide it"));
  // Long labels wrap rather than being cut.
  ThrowList->setWordWrap(true);
  ThrowList->setTextElideMode(Qt::ElideNone);
  ThrowList->setResizeMode(QListView::Adjust);
  ThrowList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  HideBtn = new QPushButton(QStringLiteral("Hide"), this);
  ClearBtn = new QPushButton(QStringLiteral("Clear all"), this);
  FiringCsvBtn = new QPushButton(QStringLiteral("Firing CSV\u2026"), this);
  FlightCsvBtn = new QPushButton(QStringLiteral("Flight CSV\u2026"), this);
  JsonBtn = new QPushButton(QStringLiteral("Summary JSON\u2026"), this);
  PngBtn = new QPushButton(QStringLiteral("Plot PNG\u2026"), this);
  SvgBtn = new QPushButton(QStringLiteral("Plot SVG\u2026"), this);
  CopyBtn = new QPushButton(QStringLiteral("Copy summary"), this);
  ReportBtn = new QPushButton(QStringLiteral("Report\u2026"), this);
  ReportBtn->setObjectName(QStringLiteral("ReportBtn"));
  PrintBtn = new QPushButton(QStringLiteral("Print\u2026"), this);
  PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
  JournalBtn = new QPushButton(QStringLiteral("Export journal\u2026"), this);
  JournalBtn->setObjectName(QStringLiteral("JournalBtn"));
  JournalBtn->setToolTip(
      QStringLiteral("Save every throw of this run, with what changed and its range, as CSV"));
  JournalBtn->setEnabled(false);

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
  side->addWidget(ReportBtn, 5, 0);
  side->addWidget(PrintBtn, 5, 1);
  side->addWidget(JournalBtn, 6, 0, 1, 2);
  auto* plots = new QVBoxLayout;
  plots->addWidget(PlotTabs, 1);
  plots->addWidget(PlotNote);
  auto* whole = new QHBoxLayout(this);
  whole->addLayout(plots, 3);
  whole->addLayout(side, 1);
  connect(PlotTabs, &QTabWidget::currentChanged, this, &TResultsWindow::ShowNote);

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
  connect(JournalBtn, &QPushButton::clicked, this, &TResultsWindow::ExportJournalCsv);

  resize(960, 560);
  if (!SettingsFile.isEmpty())
    restoreGeometry(
        QByteArray::fromBase64(ReadWindowSetting(SettingsFile, kGroup, kGeometryKey).toLatin1()));
  Replot();
}

TResultsWindow::~TResultsWindow() = default;

void TResultsWindow::closeEvent(QCloseEvent* event) {
  RememberPlace();
  QWidget::closeEvent(event);
}

void TResultsWindow::RememberPlace() {
  if (SettingsFile.isEmpty()) return;
  try {
    WriteWindowSetting(SettingsFile, kGroup, kGeometryKey,
                       QString::fromLatin1(saveGeometry().toBase64()));
  } catch (const velmora::EFileWriteError& e) {
    Prompts.ShowError(UnableToWrite(SettingsFile, e));
  }
}

// Relies on the constructor having filled Views in the order of TPlot; the index is not checked.
QChartView* TResultsWindow::ChartView(TPlot plot) const { return Views[static_cast<int>(plot)]; }

QChart* TResultsWindow::Chart(TPlot plot) const { return ChartView(plot)->chart(); }

// Takes its own copies of the samples, summary and setup, so the plots and exports work from Kept
// alone and not from c.
void TResultsWindow::AddThrow(const velmora::TCatapult& c, const velmora::TThrowSummary& summary,
                              const velmora::TSetupData& thrown, char separator) {
  TResultsThrow kept;
  // The counts serve as the index of the last sample, so one more than the count is copied: a
  // FireCount of 100 takes samples 0 to 100. The vector in c must hold at least that many.
  kept.FireSamples.assign(c.FireSamples.begin(), c.FireSamples.begin() + (c.FireCount + 1));
  kept.FlightSamples.assign(c.FlightSamples.begin(), c.FlightSamples.begin() + (c.FlightCount + 1));
  kept.FireCount = c.FireCount;
  kept.FlightCount = c.FlightCount;
  kept.Curves = velmora::CurvesOf(c, summary);
  kept.Summary = summary;
  kept.Setup = thrown;
  // The journal numbers the throw and says what changed, so its rows and
  // the list agree.
  const velmora::TJournalThrow& recorded = Record.Add(thrown, summary.Range, separator);
  kept.Number = recorded.Number;
  kept.Label = QString::number(recorded.Number) + QStringLiteral(": ") +
               QString::fromStdString(recorded.Changes);
  // Compared here, while Kept.back() is still the throw before this one. Ranges of 90 and then 95
  // give a change of 5. With no earlier throw kept, or either range absent, RangeChange is left
  // unset.
  if (!Kept.empty() && Kept.back().Summary.Range && summary.Range)
    kept.RangeChange = *summary.Range - *Kept.back().Summary.Range;
  // The oldest throw goes before the colour is chosen. At most kKeptThrows - 1 others then remain,
  // so at least one of the kKeptThrows colours is free, and the colour of the dropped throw can be
  // used again.
  if (Kept.size() >= kKeptThrows) Kept.pop_front();
  // Only the latest throw is exported: the others keep their curves alone.
  if (!Kept.empty()) {
    Kept.back().FireSamples = {};
    Kept.back().FlightSamples = {};
  }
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

// Kept is emptied directly, while Record only gets CountAgain. The journal button follows
// Record.Throws() and not Kept, so the two need not go off together.
void TResultsWindow::ClearThrows() {
  Kept.clear();
  Record.CountAgain();
  FillThrowList();
  Replot();
}

// The index is both a place in Kept and a row of ThrowList, which agree because FillThrowList adds
// the rows in the order of Kept. An index outside Kept, such as -1, is ignored.
void TResultsWindow::SetThrowHidden(int index, bool hidden) {
  if (index < 0 || index >= static_cast<int>(Kept.size())) return;
  Kept[index].Hidden = hidden;
  FillThrowList();
  Replot();
}

// Covers all kept throws, oldest first, including those hidden from the plots. Labels goes by the
// same order, so entries of the two match by position.
std::vector<velmora::TComparedThrow> TResultsWindow::Compared() const {
  std::vector<velmora::TComparedThrow> compared;
  for (const TResultsThrow& kept : Kept)
    compared.push_back({kept.Label.toStdString(), kept.Summary.Range, kept.RangeChange});
  return compared;
}

QStringList TResultsWindow::Labels() const {
  QStringList labels;
  for (const TResultsThrow& kept : Kept) labels << kept.Label;
  return labels;
}

void TResultsWindow::FillThrowList() {
  FillingList = true;
  // Read before clear(), which drops the selection.
  const int current = ThrowList->currentRow();
  ThrowList->clear();
  for (const TResultsThrow& kept : Kept) {
    auto* item = new QListWidgetItem(kept.Label, ThrowList);
    item->setForeground(kept.Colour);
    item->setToolTip(kept.Label);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(kept.Hidden ? Qt::Unchecked : Qt::Checked);
  }
  // Keeps the same row selected, or the last one if the list has become shorter. With row 2
  // selected and the list now empty, the smaller of 2 and -1 is -1, which selects nothing.
  ThrowList->setCurrentRow(std::min(current, ThrowList->count() - 1));
  FillingList = false;
  // The plot export buttons are left out on purpose of this switch: ExportPlotPng and
  // ExportPlotSvg also work with no throw kept, and then paint the bare chart.
  const bool any = !Kept.empty();
  for (QPushButton* button : {HideBtn, ClearBtn, FiringCsvBtn, FlightCsvBtn, JsonBtn, CopyBtn})
    button->setEnabled(any);
  JournalBtn->setEnabled(!Record.Throws().empty());
}

// The pointers lead into Kept, so they must not be held across AddThrow or ClearThrows, which
// remove elements from it.
std::vector<const TResultsThrow*> TResultsWindow::ShownThrows() const {
  std::vector<const TResultsThrow*> shown;
  for (const TResultsThrow& kept : Kept)
    if (!kept.Hidden) shown.push_back(&kept);
  return shown;
}

// The unit is that of the latest throw, even if it is hidden. Kept must not be empty; Replot
// ensures this by calling the plotting methods only when some throw is shown.
QString TResultsWindow::LengthUnit() const {
  return QString::fromStdString(
      velmora::UnitText(velmora::TUnitKind::Length, Kept.back().Setup.UnitsIndex));
}

void TResultsWindow::DrawCurve(QChart* chart, const std::vector<velmora::TCurvePoint>& curve,
                               const QColor& colour, Qt::PenStyle style, const QString& name,
                               QAbstractAxis* x, QAbstractAxis* y) {
  Drawn.push_back({chart, AddCurve(chart, colour, style, name, x, y), &curve, 0});
}

void TResultsWindow::ThinCurves(QChart* chart) {
  const int32_t columns = ColumnsOf(chart);
  for (TDrawnCurve& drawn : Drawn) {
    if (drawn.Chart != chart || drawn.Columns == columns) continue;
    drawn.Columns = columns;
    QList<QPointF> points;
    for (const velmora::TCurvePoint& p : velmora::ColumnExtremes(*drawn.Curve, columns))
      points << QPointF(p.X, p.Y);
    drawn.Series->replace(points);
  }
}

void TResultsWindow::ThinOnResize(QChart* chart) {
  // A resized plot draws its curves again for its new width.
  connect(chart, &QChart::plotAreaChanged, this, [this, chart] { ThinCurves(chart); });
}

void TResultsWindow::Replot() {
  Drawn.clear();
  // Each plot on a new chart, the old one deleted at once: a chart whose
  // series and axes are removed keeps the items that drew them until the
  // event loop next runs, which throws fired one after another from a
  // script or inside an animation's pause never let it do, and each throw
  // would keep its plots' items.
  for (QChartView* view : Views) {
    QChart* old = view->chart();
    view->setChart(NewPlotChart());
    ThinOnResize(view->chart());
    delete old;
  }
  if (!ShownThrows().empty()) {
    PlotPath();
    PlotFiring();
    PlotFlight();
    PlotEnergy();
  }
  for (QChartView* view : Views) {
    ThinCurves(view->chart());
    TickNewAxes(view->chart());
  }
  ShowNote();
}

void TResultsWindow::PlotPath() {
  QChart* chart = Chart(TPlot::Path);
  chart->setTitle(QStringLiteral("Path: height above the ground against x"));
  const QString unit = LengthUnit();
  QValueAxis* x = NewAxis(chart, QStringLiteral("x (") + unit + QLatin1Char(')'), Qt::AlignBottom);
  QValueAxis* y =
      NewAxis(chart, QStringLiteral("height above the ground (") + unit + QLatin1Char(')'),
              Qt::AlignLeft);
  double left = 0, right = 0, top = 0;
  bool first = true;
  for (const TResultsThrow* kept : ShownThrows()) {
    for (const velmora::TCurvePoint& p : kept->Curves.Path) {
      left = first ? p.X : std::min(left, p.X);
      right = first ? p.X : std::max(right, p.X);
      top = first ? p.Y : std::max(top, p.Y);
      first = false;
    }
    DrawCurve(chart, kept->Curves.Path, kept->Colour, Qt::SolidLine, kept->Label, x, y);
    // A path still rising at its end reached no apex to mark.
    if (kept->Summary.StillRising) continue;
    auto* apex = new QScatterSeries;
    apex->setName(QStringLiteral("apex"));
    apex->setColor(kept->Colour);
    apex->setMarkerSize(9);
    apex->append(static_cast<double>(kept->Summary.ApexX),
                 static_cast<double>(kept->Summary.ApexHeight));
    chart->addSeries(apex);
    Attach(apex, x, y);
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
}

void TResultsWindow::PlotFiring() {
  QChart* chart = Chart(TPlot::Firing);
  chart->setTitle(QStringLiteral("Firing: the beam against time"));
  QValueAxis* t = NewAxis(chart, QStringLiteral("time (s)"), Qt::AlignBottom);
  QValueAxis* angleAxis =
      NewAxis(chart, QStringLiteral("beam angle (deg), solid"), Qt::AlignLeft);
  QValueAxis* speedAxis =
      NewAxis(chart, QStringLiteral("angular velocity (deg/sec), dashed"), Qt::AlignRight);
  for (const TResultsThrow* kept : ShownThrows()) {
    DrawCurve(chart, kept->Curves.Angle, kept->Colour, Qt::SolidLine,
             QStringLiteral("beam angle of ") + kept->Label, t, angleAxis);
    DrawCurve(chart, kept->Curves.AngVel, kept->Colour, Qt::DashLine,
             QStringLiteral("angular velocity of ") + kept->Label, t, speedAxis);
  }
}

void TResultsWindow::PlotFlight() {
  QChart* chart = Chart(TPlot::Flight);
  const QString length = LengthUnit();
  chart->setTitle(QStringLiteral("Flight: speed and height against time"));
  QValueAxis* t = NewAxis(chart, QStringLiteral("time (s)"), Qt::AlignBottom);
  QValueAxis* speedAxis = NewAxis(
      chart, QStringLiteral("speed (") + length + QStringLiteral("/sec), solid"), Qt::AlignLeft);
  QValueAxis* heightAxis =
      NewAxis(chart, QStringLiteral("height above the ground (") + length +
                         QStringLiteral("), dashed"),
              Qt::AlignRight);
  double top = 0;
  for (const TResultsThrow* kept : ShownThrows()) {
    DrawCurve(chart, kept->Curves.Speed, kept->Colour, Qt::SolidLine,
             QStringLiteral("speed of ") + kept->Label, t, speedAxis);
    DrawCurve(chart, kept->Curves.Height, kept->Colour, Qt::DashLine,
             QStringLiteral("height of ") + kept->Label, t, heightAxis);
    for (const velmora::TCurvePoint& p : kept->Curves.Height) top = std::max(top, p.Y);
  }
  // The ground at the foot of the heights: no curve runs below it.
  heightAxis->setRange(0, top > 0 ? top * 1.05 : 1);
}

// One shown throw with a loss is enough to set its flag. PlotEnergy and NoteOf both ask here, so a
// loss has its bar and its explanation together or not at all.
TResultsWindow::TLossesShown TResultsWindow::LossesShown() const {
  TLossesShown losses;
  for (const TResultsThrow* kept : ShownThrows()) {
    losses.Bearing = losses.Bearing || kept->Summary.FrictionLoss.has_value();
    losses.Air = losses.Air || kept->Summary.DragLoss.has_value();
  }
  return losses;
}

void TResultsWindow::PlotEnergy() {
  QChart* chart = Chart(TPlot::Energy);
  const std::vector<const TResultsThrow*> shown = ShownThrows();
  const TLossesShown losses = LossesShown();
  // The air takes its part after the release.
  chart->setTitle((losses.Air ? QStringLiteral("Where the drive's work went, to the release and "
                                               "in the flight (")
                              : QStringLiteral("Where the drive's work went at release (")) +
                  QString::fromStdString(velmora::UnitText(velmora::TUnitKind::Energy,
                                                           Kept.back().Setup.UnitsIndex)) +
                  QLatin1Char(')'));
  auto* series = new QBarSeries;
  // Starting from 0 keeps the foot of the axis at zero unless a bar is negative, as the air's can
  // be when a wind gives more than the drag takes.
  double least = 0;
  for (const TResultsThrow* kept : shown) {
    const velmora::TThrowSummary& s = kept->Summary;
    auto* set = new QBarSet(kept->Label);
    set->setColor(kept->Colour);
    // The projectile's part is taken out of the beam's energy so that it is not shown twice. With
    // 1000 in BeamEnergy and a share of 0.2 the bars are 800 for the beam and 200 for the
    // projectile.
    const long double projectile = s.BeamEnergy * s.ProjectileShare;
    *set << static_cast<double>(s.DriveWork) << static_cast<double>(s.BeamEnergy - projectile)
         << static_cast<double>(projectile);
    // A throw without the option lost nothing that way.
    if (losses.Bearing) *set << static_cast<double>(s.FrictionLoss.value_or(0));
    if (losses.Air) *set << static_cast<double>(s.DragLoss.value_or(0));
    for (int i = 0; i < set->count(); ++i) least = std::min(least, set->at(i));
    series->append(set);
  }
  // A few throws' bars have room for their numbers; more would crowd them,
  // and the losses' bars narrow them to room for fewer digits.
  series->setLabelsVisible(shown.size() <= 2);
  if (losses.Bearing || losses.Air) series->setLabelsPrecision(4);
  chart->addSeries(series);
  // A bar belongs to a category by position alone, so these names must follow the order in which
  // the values went into each set, with the bearing and the air under the same conditions as
  // there.
  auto* categories = new QBarCategoryAxis;
  categories->append(
      {QStringLiteral("drive's work"), QStringLiteral("beam"), QStringLiteral("projectile")});
  if (losses.Bearing) categories->append(QStringLiteral("bearing"));
  if (losses.Air) categories->append(QStringLiteral("air"));
  chart->addAxis(categories, Qt::AlignBottom);
  QValueAxis* energy = NewAxis(chart, QStringLiteral("energy"), Qt::AlignLeft);
  Attach(series, categories, energy);
  // Sets the lower end only: an air bar of -50 as the least value puts it at -50, and with no
  // negative bar it is 0.
  energy->setMin(least);
}

QString TResultsWindow::NoteOf(TPlot plot) const {
  switch (plot) {
    case TPlot::Path:
      return QStringLiteral("Each throw's path to where it lands, in its colour; a dot marks its "
                            "apex (none on a path still rising at its end).");
    case TPlot::Firing:
      return QStringLiteral("Solid: the beam's angle (left axis); dashed: its angular velocity "
                            "(right axis); each throw in its colour, up to its release.");
    case TPlot::Flight:
      return QStringLiteral("Solid: the projectile's speed (left axis); dashed: its height above "
                            "the ground (right axis); each throw in its colour, up to where it "
                            "lands.");
    case TPlot::Energy: break;
  }
  const char separator = DecimalSeparator();
  QString note = QStringLiteral(
      "The projectile's share of the beam's energy is its part of the beam's moment of "
      "inertia about the pivot, m\u00b7r\u00b2/3 with the uniform beam, m\u00b7r\u00b2 with "
      "the tapered and the measured: set by the masses, distances and the beam's shape "
      "alone, it is the same for every throw of one geometry. The numerical error is how far "
      "the beam's energy at release is from the drive's work.");
  const TLossesShown losses = LossesShown();
  if (losses.Bearing)
    note += QStringLiteral(
        " The bearing is the work its friction took from the beam before the release, the "
        "power |T\u00b7\u03c9| summed over the firing's samples; the numerical error counts "
        "it with the beam's energy.");
  if (losses.Air)
    note += QStringLiteral(
        " The air is what the quadratic drag took from the projectile in its flight, its "
        "power summed over the flight's samples to the landing; a wind can give more than "
        "the drag takes.");
  const QLocale locale;
  for (const TResultsThrow* kept : ShownThrows()) {
    const velmora::TThrowSummary& s = kept->Summary;
    note += QStringLiteral("\n") + kept->Label + QStringLiteral(": ") +
            QString::fromStdString(std::string(velmora::BeamShapeName(kept->Setup.BeamShape))) +
            QStringLiteral(" beam, moment of inertia ") +
            QString::fromStdString(velmora::SignificantText(s.MomentOfInertia, 4, separator)) +
            QLatin1Char(' ') +
            QString::fromStdString(
                velmora::EntryUnitText(velmora::TEntry::MeasuredInertia, kept->Setup.UnitsIndex)) +
            QStringLiteral(", projectile's share ") +
            QString::fromStdString(velmora::ReadoutNumber(s.ProjectileShare * 100, 1, separator)) +
            QStringLiteral(" %, numerical error ") +
            (s.EnergyError ? locale.toString(static_cast<double>(*s.EnergyError), 'g', 3)
                           : QStringLiteral("none (no work done)"));
  }
  return note;
}

// The plot makes no difference: a throw has the same colour and label in all four.
std::vector<std::pair<QColor, QString>> TResultsWindow::LegendOf(TPlot) const {
  std::vector<std::pair<QColor, QString>> legend;
  for (const TResultsThrow* kept : ShownThrows()) legend.emplace_back(kept->Colour, kept->Label);
  return legend;
}

// The tab's index is read as a TPlot. When throws are kept but all hidden, the text of the plot
// still appears.
void TResultsWindow::ShowNote() {
  PlotNote->setText(Kept.empty() ? QString() : NoteOf(static_cast<TPlot>(PlotTabs->currentIndex())));
}

// Describes the latest throw, whether or not it is shown; empty when none is kept.
QString TResultsWindow::SummaryText() const {
  if (Kept.empty()) return {};
  return QString::fromStdString(
      velmora::SummaryText(Kept.back().Summary, Kept.back().Setup.UnitsIndex));
}

// The caller has already built the text when the dialog opens, so what is saved is the state at
// the click. A cancelled dialog gives no path and nothing is written.
void TResultsWindow::ExportText(TFileDialogSettings& dialog, const std::string& text) {
  const std::optional<QString> path = Prompts.ChooseFileToSave(dialog);
  if (!path) return;
  SaveExport(Prompts, *path, QByteArray::fromStdString(text));
}

void TResultsWindow::ExportJournalCsv() {
  if (Record.Throws().empty()) return;
  ExportText(JournalDialog, velmora::JournalCsv(Record));
}

// Only the last throw in Kept can be exported, since AddThrow empties the samples of the one
// before it. The count goes along in the same sense as in AddThrow, as the index of the last
// sample.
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

namespace {

// The legend's text, wrapped to its width, from its top left.
constexpr int kLegendMargin = 10, kSwatchWidth = 22;

QRect TextRect(const QFontMetrics& metrics, int top, const QString& text, int indent) {
  // The margin comes off both sides: 300 - 20 - 22 leaves 258 for a label beside its swatch, and
  // 280 for the note with no indent.
  const int width = kLegendWidth - 2 * kLegendMargin - indent;
  // The height of 100000 only gives the wrapped text room to grow; the height actually needed is
  // what comes back.
  const QRect needed =
      metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
  return QRect(kLegendMargin + indent, top, width, needed.height());
}

}  // namespace

// Goes through the same layout as PaintExport without painting. The start, the gaps of 4 and 6,
// the font and the indents must stay alike in both, or the end of the note would be cut off or
// leave a gap.
QSize TResultsWindow::ExportSize() const {
  const QSize view = ChartView(static_cast<TPlot>(PlotTabs->currentIndex()))->size();
  const QFontMetrics metrics(font());
  // QRect::bottom() is the last row inside the rectangle, hence the 1 added each time. A label at
  // 10 that is 16 high has its bottom at 25, and the next begins at 25 + 1 + 4 = 30.
  int bottom = kLegendMargin;
  const TPlot plot = static_cast<TPlot>(PlotTabs->currentIndex());
  for (const auto& [colour, label] : LegendOf(plot))
    bottom = TextRect(metrics, bottom, label, kSwatchWidth).bottom() + 1 + 4;
  if (!Kept.empty()) bottom = TextRect(metrics, bottom + 6, NoteOf(plot), 0).bottom() + 1;
  // A view 700 wide and 400 high gives an image 1000 wide, and 400 high unless the legend and note
  // need more.
  return {view.width() + kLegendWidth, std::max(view.height(), bottom + kLegendMargin)};
}

// The plot as the window shows it, and beside it each throw's label, whole,
// in its colour, then what the lines mean.
void TResultsWindow::PaintExport(QPainter& painter) const {
  const TPlot plot = static_cast<TPlot>(PlotTabs->currentIndex());
  QChartView* view = ChartView(plot);
  const QSize size = ExportSize();
  // The image can be taller than the view, and the legend lies outside it, so the whole area gets
  // a background first.
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  view->render(&painter, QRectF(0, 0, view->width(), view->height()));
  painter.save();
  // TextRect counts from the left edge of the legend, so the origin moves to the right edge of the
  // view. The save and restore around it keep the move, the font and the pens from the caller's
  // painter.
  painter.translate(view->width(), 0);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  int top = kLegendMargin;
  for (const auto& [colour, label] : LegendOf(plot)) {
    const QRect text = TextRect(metrics, top, label, kSwatchWidth);
    // The middle of the label's first line, not of the whole wrapped label, so the swatch stays
    // beside where the text begins.
    const int middle = text.top() + metrics.height() / 2;
    painter.setPen(QPen(colour, 3));
    // Runs from 10 to 26, which leaves 6 before the text at 32.
    painter.drawLine(kLegendMargin, middle, kLegendMargin + kSwatchWidth - 6, middle);
    painter.setPen(colour.darker(120));
    painter.drawText(text, Qt::TextWordWrap, label);
    top = text.bottom() + 1 + 4;
  }
  if (!Kept.empty()) {
    painter.setPen(Qt::black);
    painter.drawText(TextRect(metrics, top + 6, NoteOf(plot), 0), Qt::TextWordWrap, NoteOf(plot));
  }
  painter.restore();
}

// Size and picture are worked out after the dialog closes, unlike in ExportText, and show the tab
// that is current then. There is no check for an empty Kept, as ExportSize and PaintExport both
// allow for it.
void TResultsWindow::ExportPlotPng() {
  const std::optional<QString> path = Prompts.ChooseFileToSave(PngDialog);
  if (!path) return;
  SaveExport(Prompts, *path, PngOf(ExportSize(), [this](QPainter& p) { PaintExport(p); }));
}

void TResultsWindow::ExportPlotSvg() {
  const std::optional<QString> path = Prompts.ChooseFileToSave(SvgDialog);
  if (!path) return;
  SaveExport(Prompts, *path, SvgOf(ExportSize(), PlotTabs->tabText(PlotTabs->currentIndex()),
                                   [this](QPainter& p) { PaintExport(p); }));
}

void TResultsWindow::CopySummary() {
  if (Kept.empty()) return;
  QApplication::clipboard()->setText(SummaryText());
}

void TResultsWindow::TakeJournal(velmora::TThrowJournal journal) {
  Record = std::move(journal);
  JournalBtn->setEnabled(!Record.Throws().empty());
}
