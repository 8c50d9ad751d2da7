#include "SpreadWindow.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

#include "CatapultFile.h"
#include "CommandError.h"
#include "FloatText.h"
#include "PageCaptions.h"
#include "PlotExport.h"
#include "PlotTicks.h"
#include "SetupChanges.h"
#include "SpreadExport.h"
#include "ThrowFailures.h"
#include "Units.h"

namespace {

using namespace velmora;

constexpr int kHistogramBins = 30;
constexpr int kReliableCandidates = 40;
// The tornado chart's height beside its rows: the title, the axis below
// with its title, the legend and the margins.
constexpr int kTornadoFrame = 130;

// The quantities' names beside the tornado's bars, smaller than the text.
QFont TornadoLabelsFont() {
  // Starts from the application's default font, so 10 points become 8. The constructor measures
  // its row height with this same font, so a change here moves the tornado chart's minimum height
  // too.
  QFont small;
  small.setPointSizeF(small.pointSizeF() * 0.8);
  return small;
}

// Wraps an entry as the design search's kind of quantity, the form QuantityKey takes; the
// tolerances and the reliability search thus name a quantity by the same key.
TDesignQuantity EntryQuantity(TEntry entry) { return {entry}; }

// Clears a chart for redrawing. Removing the series deletes them, but removeAxis hands the axis
// back to the caller, so each axis is deleted here or it would leak. The loop runs over the list
// axes() returned, which removing an axis does not alter.
void Empty(QChart* chart) {
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
}

// Reads a seed: blanks around the number are dropped, and empty text, a minus sign, a fraction or
// a number past 64 bits gives no value. "0" is a valid seed, which is why the result is an
// optional and not 0 for failure.
std::optional<uint64_t> WholeNumber(const QString& text) {
  bool ok = false;
  const qulonglong n = text.trimmed().toULongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// The study with a stop that reaches its throws: none starts after it and
// those under way end within a step.
TSpreadStudy WithStop(TSpreadStudy study, std::stop_token stop) {
  study.Thrower = StudyThrower(TThrowKind::Converged, std::move(stop));
  return study;
}

}  // namespace

TSpreadWindow::TSpreadWindow(std::function<TSetupData()> page,
                             std::function<void(TEntry, long double)> apply, IPrompts& prompts,
                             char separator, QWidget* parent)
    : QDialog(parent),
      Page(std::move(page)),
      Apply(std::move(apply)),
      Prompts(prompts),
      Separator(separator),
      CsvDialog(ExportDialog(QStringLiteral("Export throws"), QStringLiteral("CSV files"),
                           QStringLiteral("csv"))),
      PngDialog(ExportDialog(QStringLiteral("Export plots"), QStringLiteral("PNG images"),
                           QStringLiteral("png"))),
      SvgDialog(ExportDialog(QStringLiteral("Export plots"), QStringLiteral("SVG images"),
                           QStringLiteral("svg"))) {
  setObjectName(QStringLiteral("SpreadWindow"));
  setWindowTitle(QStringLiteral("Spread of throws"));
  setModal(false);

  Table = new QTableWidget(kEntryCount, 4, this);
  Table->setHorizontalHeaderLabels({QStringLiteral("Quantity"), QStringLiteral("Value"),
                                    QStringLiteral("Tolerance"), QStringLiteral("Law")});
  Table->verticalHeader()->hide();
  Table->horizontalHeader()->setSectionResizeMode(kQuantity, QHeaderView::Stretch);
  // A value is read whole, never wrapped within its cell.
  Table->setWordWrap(false);
  Table->horizontalHeader()->setSectionResizeMode(kValue, QHeaderView::ResizeToContents);
  ReliableBox = new QComboBox(this);
  for (int i = 0; i < kEntryCount; ++i) {
    const TEntry entry = static_cast<TEntry>(i);
    const QString name = QString::fromUtf8(EntryPageName(entry));
    auto* quantity = new QTableWidgetItem(name);
    quantity->setFlags(Qt::ItemIsEnabled);
    Table->setItem(i, kQuantity, quantity);
    auto* value = new QTableWidgetItem;
    value->setFlags(Qt::ItemIsEnabled);
    Table->setItem(i, kValue, value);
    Table->setItem(i, kTolerance, new QTableWidgetItem);
    auto* law = new QComboBox(Table);
    law->addItems({QStringLiteral("SD (normal)"), QStringLiteral("\u00b1 (even)")});
    Table->setCellWidget(i, kLaw, law);
    connect(law, &QComboBox::currentIndexChanged, this, &TSpreadWindow::TolerancesChanged);
    ReliableBox->addItem(name);
  }
  ReliableBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
  Table->setMinimumWidth(420);

  ThrowsBox = new QSpinBox(this);
  ThrowsBox->setRange(1, 1000000);
  ThrowsBox->setValue(1000);
  SeedEdit = new QLineEdit(QStringLiteral("1"), this);
  CentreEdit = new QLineEdit(this);
  HalfWidthEdit = new QLineEdit(this);
  ReliableFromEdit = new QLineEdit(this);
  ReliableToEdit = new QLineEdit(this);

  RunBtn = new QPushButton(QStringLiteral("Run"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setEnabled(false);
  ReliableBtn = new QPushButton(QStringLiteral("Most reliable\u2026"), this);
  ApplyBtn = new QPushButton(QStringLiteral("Apply"), this);
  ApplyBtn->setEnabled(false);
  CsvBtn = new QPushButton(QStringLiteral("Export CSV\u2026"), this);
  PngBtn = new QPushButton(QStringLiteral("Export PNG\u2026"), this);
  SvgBtn = new QPushButton(QStringLiteral("Export SVG\u2026"), this);
  auto* closeBtn = new QPushButton(QStringLiteral("Close"), this);
  Progress = new QProgressBar(this);
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Answer = new QLabel(this);
  Answer->setWordWrap(true);

  Histogram = new QChart;
  Histogram->legend()->hide();
  Histogram->setTitle(QStringLiteral("Landing distances"));
  HistogramView = new QChartView(Histogram, this);
  HistogramView->setMinimumSize(420, 220);
  HistogramView->setRenderHint(QPainter::Antialiasing);
  Tornado = new QChart;
  Tornado->legend()->hide();
  Tornado->setTitle(QStringLiteral("Range change each quantity's tolerance makes"));
  TornadoView = new QChartView(Tornado, this);
  // A bar for each quantity, each named beside it: the chart elides a
  // category's name to "..." where the row is lower than a line of text.
  const int rowHeight = QFontMetrics(TornadoLabelsFont()).height() + 3;
  TornadoView->setMinimumSize(420, kTornadoFrame + Table->rowCount() * rowHeight);
  for (QChart* chart : {Histogram, Tornado}) KeepTicksNice(chart);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Throws"), ThrowsBox);
  form->addRow(QStringLiteral("Seed"), SeedEdit);
  auto* zone = new QHBoxLayout;
  zone->addWidget(CentreEdit);
  zone->addWidget(new QLabel(QStringLiteral("\u00b1"), this));
  zone->addWidget(HalfWidthEdit);
  form->addRow(QStringLiteral("Target distance"), zone);
  auto* reliable = new QHBoxLayout;
  reliable->addWidget(ReliableBox, 1);
  reliable->addWidget(ReliableFromEdit);
  reliable->addWidget(new QLabel(QStringLiteral("to"), this));
  reliable->addWidget(ReliableToEdit);
  form->addRow(QStringLiteral("Most reliable over"), reliable);
  auto* left = new QVBoxLayout;
  left->addWidget(Table, 1);
  left->addLayout(form);
  auto* plots = new QVBoxLayout;
  plots->addWidget(HistogramView, 1);
  plots->addWidget(TornadoView, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addLayout(plots, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {RunBtn, CancelBtn, ReliableBtn, ApplyBtn}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {CsvBtn, PngBtn, SvgBtn, closeBtn}) buttons->addWidget(b);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(top, 1);
  whole->addWidget(Progress);
  whole->addWidget(Answer);
  whole->addLayout(buttons);

  connect(RunBtn, &QPushButton::clicked, this, &TSpreadWindow::Run);
  Runner = new TStudyRunner(this);
  Runner->Drive({{RunBtn, ReliableBtn}, CancelBtn, Progress,
                 [this](const QString& text) { Answer->setText(text); }});
  connect(Runner, &TStudyRunner::Ended, this, &TSpreadWindow::WorkFinished);
  connect(ReliableBtn, &QPushButton::clicked, this, &TSpreadWindow::FindMostReliable);
  connect(ApplyBtn, &QPushButton::clicked, this, [this] {
    if (Reliable && Reliable->Best) Apply(ReliableEntry, Reliable->Best->Value);
  });
  // A found value no longer answers the question once it has changed.
  for (QLineEdit* edit : {ReliableFromEdit, ReliableToEdit, CentreEdit, HalfWidthEdit})
    connect(edit, &QLineEdit::textChanged, ApplyBtn, [this] { ApplyBtn->setEnabled(false); });
  connect(ReliableBox, &QComboBox::currentIndexChanged, this, [this] {
    ApplyBtn->setEnabled(false);
    ShowPage();
  });
  connect(Table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() == kTolerance) emit TolerancesChanged();
  });
  connect(SeedEdit, &QLineEdit::textChanged, this, &TSpreadWindow::TolerancesChanged);
  connect(CsvBtn, &QPushButton::clicked, this, &TSpreadWindow::ExportCsv);
  connect(PngBtn, &QPushButton::clicked, this, &TSpreadWindow::ExportPng);
  connect(SvgBtn, &QPushButton::clicked, this, &TSpreadWindow::ExportSvg);
  connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
  ShowPage();
}

TSpreadWindow::~TSpreadWindow() = default;

QString TSpreadWindow::LengthUnit() {
  return QString::fromStdString(UnitText(TUnitKind::Length, Page().UnitsIndex));
}

QString TSpreadWindow::Shown(long double value) const {
  return QString::fromStdString(FormatFloat(value, Separator));
}

void TSpreadWindow::ShowValues() {
  const TSetupData page = Page();
  // The value and its tolerance are in the unit the quantity's name says,
  // the page's own.
  for (int i = 0; i < kEntryCount; ++i) {
    const auto entry = static_cast<TEntry>(i);
    Table->item(i, kQuantity)
        ->setText(QString::fromStdString(EntryPageCaption(entry, page.UnitsIndex)));
    Table->item(i, kValue)->setText(Shown(page.Entry(entry)));
  }
  // Wide enough that every quantity's caption reads whole beside the rest.
  int quantity = 0;
  for (int i = 0; i < kEntryCount; ++i)
    quantity = std::max(quantity, Table->fontMetrics().horizontalAdvance(
                                      Table->item(i, kQuantity)->text()));
  Table->resizeColumnToContents(kValue);
  int others = 0;
  for (const int c : {kValue, kTolerance, kLaw}) others += Table->horizontalHeader()->sectionSize(c);
  Table->setMinimumWidth(std::max(420, quantity + 16 + others +
                                           Table->verticalScrollBar()->sizeHint().width() +
                                           2 * Table->frameWidth()));
}

// Refreshes the table and also resets the interval to one about the chosen quantity's present
// value, discarding what stood there.
void TSpreadWindow::ShowPage() {
  ShowValues();
  const TSetupData page = Page();
  // An interval about the chosen quantity's value, as the design search has.
  const long double value = page.Entry(static_cast<TEntry>(ReliableBox->currentIndex()));
  // A value of 50 gives 40 to 60. At 0 the factors would give an empty interval, and below 0 they
  // would swap its ends (-10 would give -8 to -12), so there the interval is the value less and
  // plus 1: -11 to -9.
  const long double lo = value > 0 ? value * 0.8L : value - 1;
  const long double hi = value > 0 ? value * 1.2L : value + 1;
  ReliableFromEdit->setText(Shown(lo));
  ReliableToEdit->setText(Shown(hi));
}

TGivenTolerances TSpreadWindow::GivenTolerances() const {
  TGivenTolerances given;
  const std::optional<uint64_t> seed = WholeNumber(SeedEdit->text());
  if (!seed) {
    given.Error = QStringLiteral("The seed is a whole number from 0 up.");
    return given;
  }
  given.Seed = *seed;
  for (int i = 0; i < kEntryCount; ++i) {
    const QString text = Table->item(i, kTolerance)->text().trimmed();
    if (text.isEmpty()) continue;
    const std::optional<long double> width = ReadFieldText(text.toStdString(), Separator);
    if (!width || !(*width > 0)) {
      given.Tolerances.clear();
      const QString name = QString::fromUtf8(EntryPageName(static_cast<TEntry>(i)));
      given.Error = QStringLiteral("The tolerance of ") + name +
                    QStringLiteral(" is a number above 0, or empty to hold it fixed.");
      return given;
    }
    const auto* law = static_cast<QComboBox*>(Table->cellWidget(i, kLaw));
    given.Tolerances.push_back({QuantityKey(EntryQuantity(static_cast<TEntry>(i))),
                                law->currentIndex() == 0 ? TToleranceKind::Normal
                                                         : TToleranceKind::Uniform,
                                *width});
  }
  return given;
}

// Turns the table and the given page into a study that stands on its own, so the worker need not
// touch the widgets. An empty result means the reason is already in Answer and the caller only has
// to return.
std::optional<TSpreadStudy> TSpreadWindow::StudyOfTable(const TSetupData& page) {
  const TGivenTolerances given = GivenTolerances();
  if (!given.Error.isEmpty()) {
    Answer->setText(given.Error);
    return std::nullopt;
  }
  TSpreadStudy study;
  study.Text = CatapultText(page);
  // The separator the study's own text is read with, whatever the window's is; the tolerances were
  // read with the window's separator and are plain numbers by now.
  study.Separator = '.';
  study.Seed = given.Seed;
  study.Tolerances = given.Tolerances;
  return study;
}

// Reads the target zone; a half-width of 0 is accepted. With needed false, two empty fields mean
// no zone and nothing is said. One field filled without the other is an error in either case, so
// an empty result alone does not tell "none given" from "badly given".
std::optional<TLandingZone> TSpreadWindow::Zone(bool needed) {
  const QString centre = CentreEdit->text().trimmed(), half = HalfWidthEdit->text().trimmed();
  if (!needed && centre.isEmpty() && half.isEmpty()) return std::nullopt;
  const std::optional<long double> c = ReadFieldText(centre.toStdString(), Separator);
  const std::optional<long double> h = ReadFieldText(half.toStdString(), Separator);
  if (centre.isEmpty() || half.isEmpty() || !c || !h || *h < 0) {
    Answer->setText(QStringLiteral("Give the target distance as a centre and a half-width of 0 "
                                   "or more."));
    return std::nullopt;
  }
  return TLandingZone{*c, *h};
}

void TSpreadWindow::Run() {
  if (Runner->Working()) return;
  ShowValues();
  const TSetupData page = Page();
  const std::optional<TSpreadStudy> study = StudyOfTable(page);
  if (!study) return;
  const bool wanted = !CentreEdit->text().trimmed().isEmpty() ||
                      !HalfWidthEdit->text().trimmed().isEmpty();
  const std::optional<TLandingZone> zone = Zone(false);
  if (wanted && !zone) return;
  const uint64_t throws = static_cast<uint64_t>(ThrowsBox->value());
  ApplyBtn->setEnabled(false);
  Runner->Start(
      [page, study = *study, zone, throws](const TStudyWatch& told) {
        TSpreadRun run;
        run.Page = page;
        run.Study = study;
        run.Zone = zone;
        const TSpreadStudy stopping = WithStop(study, told.Stop);
        std::vector<uint64_t> indices(throws);
        std::iota(indices.begin(), indices.end(), uint64_t(0));
        run.Throws = SpreadThrows(stopping, indices, told);
        std::vector<TThrowOutcomes> outcomes;
        for (const TSpreadThrow& t : run.Throws) outcomes.push_back(OutcomesOf(t));
        run.Statistics = SpreadStatisticsOf(outcomes, zone);
        // The spread stands without them.
        try {
          run.Sensitivities = RangeSensitivities(stopping, told.Stop);
        } catch (const std::exception& e) {
          run.Error = CommandErrorText(e);
        }
        return run;
      },
      [this](TSpreadRun run) { Show(std::move(run)); });
  Answer->setText(QStringLiteral("Throwing\u2026"));
}

void TSpreadWindow::FindMostReliable() {
  if (Runner->Working()) return;
  ShowValues();
  const std::optional<TSpreadStudy> study = StudyOfTable(Page());
  if (!study) return;
  if (study->Tolerances.empty()) {
    Answer->setText(QStringLiteral("Give at least one quantity a tolerance."));
    return;
  }
  const std::optional<TLandingZone> zone = Zone(true);
  if (!zone) return;
  const std::optional<long double> lo =
      ReadFieldText(ReliableFromEdit->text().toStdString(), Separator);
  const std::optional<long double> hi =
      ReadFieldText(ReliableToEdit->text().toStdString(), Separator);
  if (!lo || !hi || !(*lo < *hi)) {
    Answer->setText(QStringLiteral("Give the interval as two numbers, the lower first."));
    return;
  }
  const TEntry entry = static_cast<TEntry>(ReliableBox->currentIndex());
  const uint64_t throws = static_cast<uint64_t>(ThrowsBox->value());
  ApplyBtn->setEnabled(false);
  Runner->Start(
      [study = *study, zone = *zone, lo = *lo, hi = *hi, entry, throws](const TStudyWatch& told) {
        return MostReliableSetting(WithStop(study, told.Stop), QuantityKey(EntryQuantity(entry)),
                                   lo, hi, zone, throws, kReliableCandidates, told);
      },
      [this, entry](TMostReliable found) { ShowReliable(std::move(found), entry); });
  Answer->setText(QStringLiteral("Searching\u2026"));
}

// Closed, by its button, the window's own or Escape: a run no one will see
// ends.
void TSpreadWindow::done(int result) {
  Runner->Cancel();
  QDialog::done(result);
}

void TSpreadWindow::Show(TSpreadRun run) {
  const QString metres = LengthUnit();
  auto rounded = [this](long double v, int digits) {
    QString text = QString::number(static_cast<double>(v), 'g', digits);
    return text.replace(QLatin1Char('.'), QLatin1Char(Separator));
  };
  QString text = QStringLiteral("%1 throws, %2 landed.").arg(run.Statistics.Throws).arg(run.Statistics.Landed);
  for (const TOutcomeStatistics& o : run.Statistics.Outcomes) {
    if (o.Name != "range") continue;
    text += QStringLiteral(" Landing distance %1 %3, standard deviation %2 %3.")
                .arg(rounded(o.Mean, 6), rounded(o.Sd, 3), metres);
  }
  if (run.Statistics.Hit)
    text += QStringLiteral(" Hit probability ") +
            QString::fromStdString(
                HitProbabilityText(*run.Statistics.Hit, run.Statistics.Throws, Separator)) +
            QLatin1Char('.');
  // The statistics count a throw that failed as one that did not land.
  TThrowFailures failures;
  for (const TSpreadThrow& t : run.Throws)
    failures.Count(t.Error, [&] { return "throw " + std::to_string(t.Index); });
  if (failures.Any())
    text += QStringLiteral(" ") + QString::fromStdString(FailuresText(failures)) +
            QStringLiteral(", counted as not landed.");
  if (!run.Error.empty()) text += QStringLiteral(" ") + QString::fromStdString(run.Error) + QLatin1Char('.');
  Answer->setText(text);
  Last = std::move(run);
  DrawHistogram(*Last);
  DrawTornado(*Last);
}

void TSpreadWindow::ShowReliable(TMostReliable found, TEntry entry) {
  const QString name = ReliableBox->itemText(static_cast<int>(entry));
  // Where every value misses, the lowest is no more reliable than another:
  // nothing to apply.
  if (found.Best->Hit.P == 0) {
    Answer->setText(QStringLiteral("No %1 from %2 to %3 lands a throw in the target zone.")
                        .arg(name, ReliableFromEdit->text(), ReliableToEdit->text()));
    return;
  }
  QString text = QStringLiteral("Most reliable %1: %2, hitting %3 % of throws.")
                     .arg(name, Shown(found.Best->Value),
                          QString::number(static_cast<double>(found.Best->Hit.P * 100), 'g', 3));
  if (found.Nominal)
    text += QStringLiteral(" The value whose ideal throw lands on the centre, %1, hits %2 %.")
                .arg(Shown(found.Nominal->Value),
                     QString::number(static_cast<double>(found.Nominal->Hit.P * 100), 'g', 3));
  Answer->setText(text);
  Reliable = std::move(found);
  ReliableEntry = entry;
  ApplyBtn->setEnabled(true);
}

// Works the outcomes out again from the throws and bins their ranges. With no bins the chart is
// left empty. Axes and series must be in the chart before attachAxis ties them together.
void TSpreadWindow::DrawHistogram(const TSpreadRun& run) {
  Empty(Histogram);
  std::vector<TThrowOutcomes> outcomes;
  for (const TSpreadThrow& t : run.Throws) outcomes.push_back(OutcomesOf(t));
  const TRangeHistogram h = RangeHistogram(outcomes, kHistogramBins);
  if (h.Counts.empty()) return;
  auto* x = new QValueAxis;
  x->setTitleText(QStringLiteral("Landing distance (%1)").arg(LengthUnit()));
  auto* y = new QValueAxis;
  y->setTitleText(QStringLiteral("Throws"));
  Histogram->addAxis(x, Qt::AlignBottom);
  Histogram->addAxis(y, Qt::AlignLeft);
  // The bars as one outline stepping from bin to bin, filled to the axis.
  auto* outline = new QLineSeries;
  double left = static_cast<double>(h.From);
  const double width = static_cast<double>(h.BinWidth);
  outline->append(left, 0);
  size_t most = 0;
  // With the first bin at 10, a width of 2 and counts 3 and 5, the outline runs (10,0), (10,3),
  // (12,3), (12,5), (14,5), (14,0). Afterwards left is 14, the right edge of the last bin, which
  // the axis range below relies on.
  for (size_t count : h.Counts) {
    outline->append(left, static_cast<double>(count));
    outline->append(left + width, static_cast<double>(count));
    left += width;
    most = std::max(most, count);
  }
  outline->append(left, 0);
  auto* bars = new QAreaSeries(outline);
  // An area series does not own the line that bounds it.
  outline->setParent(bars);
  bars->setName(QStringLiteral("throws"));
  Histogram->addSeries(bars);
  bars->attachAxis(x);
  bars->attachAxis(y);
  double from = static_cast<double>(h.From), to = left;
  // The target is a see-through band as high as the tallest bar: a centre of 50 and a half-width
  // of 2 span 48 to 52. The axis is widened to take it in, so the band shows even where no throw
  // came near it.
  if (run.Zone) {
    auto* edge = new QLineSeries;
    const double lo = static_cast<double>(run.Zone->Centre - run.Zone->HalfWidth);
    const double hi = static_cast<double>(run.Zone->Centre + run.Zone->HalfWidth);
    edge->append(lo, static_cast<double>(most));
    edge->append(hi, static_cast<double>(most));
    auto* band = new QAreaSeries(edge);
    edge->setParent(band);
    band->setName(QStringLiteral("target"));
    band->setColor(QColor(220, 40, 40, 70));
    band->setBorderColor(QColor(220, 40, 40));
    Histogram->addSeries(band);
    band->attachAxis(x);
    band->attachAxis(y);
    from = std::min(from, lo);
    to = std::max(to, hi);
  }
  x->setRange(from, to);
  // Leaves some space above the tallest bar, 100 giving a top of 106; the 1 added keeps the range
  // from being empty at a count of 0.
  y->setRange(0, static_cast<double>(most) * 1.05 + 1);
  TickNewAxes(Histogram);
}

// The tolerance given in the table for a quantity, "± 0.5 deg"; empty where
// none is, and 1 % of its value moved it.
QString TSpreadWindow::GivenTolerance(const TSensitivity& row, const TSpreadRun& run) const {
  for (const TTolerance& t : run.Study.Tolerances)
    if (EntryOfKey(t.Key) == EntryOfKey(row.Key)) {
      const std::string unit = EntryUnitText(*EntryOfKey(t.Key), run.Page.UnitsIndex);
      return QStringLiteral("\u00b1 ") + Shown(t.Width) +
             (unit.empty() ? QString() : QLatin1Char(' ') + QString::fromStdString(unit));
    }
  return {};
}

void TSpreadWindow::DrawTornado(const TSpreadRun& run) {
  Empty(Tornado);
  // The greatest on top: a horizontal bar chart draws its first category at
  // the bottom. Each bar says what moved it: a given tolerance's bar names
  // it and is of its own colour, the others 1 % of their values', as the
  // legend says; each is stacked on a zero of the other kind. The chart
  // gives the names a third of its width, so they are the short ones.
  QStringList names;
  auto* given = new QBarSet(QStringLiteral("by the tolerance given"));
  auto* assumed = new QBarSet(QStringLiteral("by 1 % of its value"));
  double least = 0, most = 0;
  for (auto row = run.Sensitivities.rbegin(); row != run.Sensitivities.rend(); ++row) {
    if (!row->DRange) continue;
    const QString tolerance = GivenTolerance(*row, run);
    const bool isGiven = !tolerance.isEmpty();
    names << QString::fromStdString(std::string(EntryShortName(*EntryOfKey(row->Key)))) +
                 (isGiven ? QLatin1Char(' ') + tolerance : QString());
    const double change =
        static_cast<double>(*row->DRange < 0 ? -row->RangeChange : row->RangeChange);
    *given << (isGiven ? change : 0.0);
    *assumed << (isGiven ? 0.0 : change);
    least = std::min(least, change);
    most = std::max(most, change);
  }
  if (names.isEmpty()) {
    delete given;
    delete assumed;
    return;
  }
  given->setColor(QColor(200, 90, 0));
  assumed->setColor(QColor(120, 150, 220));
  auto* series = new QHorizontalStackedBarSeries;
  series->append(given);
  series->append(assumed);
  Tornado->addSeries(series);
  Tornado->legend()->setVisible(true);
  Tornado->legend()->setAlignment(Qt::AlignBottom);
  auto* keys = new QBarCategoryAxis;
  keys->append(names);
  keys->setLabelsFont(TornadoLabelsFont());
  auto* change = new QValueAxis;
  change->setTitleText(QStringLiteral("Range change (%1)").arg(LengthUnit()));
  Tornado->addAxis(keys, Qt::AlignLeft);
  Tornado->addAxis(change, Qt::AlignBottom);
  series->attachAxis(keys);
  series->attachAxis(change);
  // Every bar within the axis, with a little room past the longest.
  const double margin = (most - least) * 0.05;
  change->setRange(least - (least < 0 ? margin : 0), most + (most > 0 ? margin : 0));
  TickNewAxes(Tornado);
}

// Writes the stored run, not the window's present fields: header and rows both use the tolerances
// kept with it, so the columns match even if the table has been edited since. Without a run it
// returns before asking for a file.
void TSpreadWindow::ExportCsv() {
  if (!Last) return;
  const std::optional<QString> path = Prompts.ChooseFileToSave(CsvDialog);
  if (!path) return;
  std::string text = SpreadCsvHeader(Last->Study.Tolerances);
  for (const TSpreadThrow& t : Last->Throws) text += SpreadCsvRow(t, Last->Study.Tolerances.size());
  SaveExport(Prompts, *path, QByteArray::fromStdString(text));
}

namespace {

// Both plots, the histogram above the tornado chart.
QSize PlotsSize(const QChartView* top, const QChartView* bottom) {
  // As wide as the wider view and as high as both: 420 by 220 above 420 by 400 makes 420 by 620.
  // PaintPlots counts on this height when it sets the lower plot directly under the upper.
  return {std::max(top->width(), bottom->width()), top->height() + bottom->height()};
}

void PaintPlots(QPainter& painter, QChartView* top, QChartView* bottom) {
  top->render(&painter, QRectF(0, 0, top->width(), top->height()));
  bottom->render(&painter, QRectF(0, top->height(), bottom->width(), bottom->height()));
}

}  // namespace

// Draws the two views at their present size on screen, so resizing the window changes the
// picture's proportions.
void TSpreadWindow::ExportPng() {
  const std::optional<QString> path = Prompts.ChooseFileToSave(PngDialog);
  if (!path) return;
  SaveExport(Prompts, *path, PngOf(PlotsSize(HistogramView, TornadoView), [this](QPainter& p) {
               PaintPlots(p, HistogramView, TornadoView);
             }));
}

// Shares the size and painting with the PNG export, so both formats have the same layout.
void TSpreadWindow::ExportSvg() {
  const std::optional<QString> path = Prompts.ChooseFileToSave(SvgDialog);
  if (!path) return;
  SaveExport(Prompts, *path,
             SvgOf(PlotsSize(HistogramView, TornadoView), QStringLiteral("Spread of throws"),
                   [this](QPainter& p) { PaintPlots(p, HistogramView, TornadoView); }));
}

void TSpreadWindow::TakeSettings(const TReportSpread& spread) {
  for (int i = 0; i < kEntryCount; ++i) Table->item(i, kTolerance)->setText(QString());
  for (const TTolerance& t : spread.Tolerances) {
    const std::optional<TEntry> entry = EntryOfKey(t.Key);
    if (!entry) continue;
    const int row = static_cast<int>(*entry);
    Table->item(row, kTolerance)->setText(QString::fromStdString(FormatFloat(t.Width, Separator)));
    static_cast<QComboBox*>(Table->cellWidget(row, kLaw))
        ->setCurrentIndex(t.Kind == TToleranceKind::Normal ? 0 : 1);
  }
  SeedEdit->setText(QString::number(spread.Seed));
  if (spread.Statistics.Throws > 0)
    ThrowsBox->setValue(static_cast<int>(std::min<size_t>(spread.Statistics.Throws, ThrowsBox->maximum())));
  const auto shown = [&](long double v) { return QString::fromStdString(FormatFloat(v, Separator)); };
  CentreEdit->setText(spread.Zone ? shown(spread.Zone->Centre) : QString());
  HalfWidthEdit->setText(spread.Zone ? shown(spread.Zone->HalfWidth) : QString());
  emit TolerancesChanged();
}
