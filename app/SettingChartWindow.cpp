#include "SettingChartWindow.h"

#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "CatapultFile.h"
#include "CommandError.h"
#include "FloatText.h"
#include "PlotExport.h"
#include "PlotTicks.h"
#include "ReportPdf.h"
#include "SheetPdf.h"
#include "SetupChanges.h"
#include "StudyStop.h"
#include "ThrowReadout.h"
#include "ThrowSummary.h"
#include "Units.h"

namespace {

using namespace velmora;

// As velmora-run's --chart caps it: a sheet, not a study of its own.
constexpr size_t kMaxCells = 100000;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A box's row number is used directly as the position in DesignQuantities(), so the boxes must
// keep one row per quantity in that order. The box must have a current row too: an index of -1
// would turn into a huge position.
TDesignQuantity QuantityAt(const QComboBox* box) {
  return DesignQuantities()[static_cast<size_t>(box->currentIndex())];
}

QString Caption(TEntry entry, int32_t units) { return Text(QuantityName({entry}, units)); }

// A number and its unit, the unit left off when it has none.
QString WithUnit(const QString& number, const std::string& unit) {
  return unit.empty() ? number : number + QLatin1Char(' ') + Text(unit);
}

// A setting beside a miss in another unit says its own: "20.258°", "1.2 kg".
QString SettingWithUnit(const QString& number, const std::string& unit) {
  return unit == "deg" ? number + QStringLiteral("\u00b0") : WithUnit(number, unit);
}

// "1 value", "16 targets".
QString Counted(size_t count, const QString& one, const QString& many) {
  return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

}  // namespace

TSettingChartWindow::TSettingChartWindow(std::function<TSetupData()> page, IPrompts& prompts,
                                         char separator, QWidget* parent)
    : QDialog(parent),
      Page(std::move(page)),
      Prompts(prompts),
      Separator(separator),
      CsvDialog(ExportDialog(QStringLiteral("Export setting chart"), QStringLiteral("CSV files"),
                             QStringLiteral("csv"))),
      SheetDialog(ExportDialog(QStringLiteral("Save the chart's sheet"), QStringLiteral("PDF files"),
                               QStringLiteral("pdf"))) {
  setObjectName(QStringLiteral("SettingChartWindow"));
  setWindowTitle(QStringLiteral("Setting chart"));
  setModal(false);
  AcrossBox = new QComboBox(this);
  VaryBox = new QComboBox(this);
  for (size_t i = 0; i < DesignQuantities().size(); ++i) {
    AcrossBox->addItem(QString());
    VaryBox->addItem(QString());
  }
  AcrossBox->setCurrentIndex(static_cast<int>(TEntry::ProjectileMass));
  VaryBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
  ThrowBox = new QComboBox(this);
  ThrowBox->addItems({QStringLiteral("Converged: the model's own answer"),
                      QStringLiteral("As animated: at the Setup page's rates")});
  ToleranceBox = new QCheckBox(QStringLiteral("With the Spread window's tolerances"), this);
  CellThrowsBox = new QSpinBox(this);
  CellThrowsBox->setRange(2, 1000000);
  // As velmora-run's --chart throws each cell without --spread.
  CellThrowsBox->setValue(static_cast<int>(TSettingChartStudy{}.Throws));
  CellThrowsBox->setToolTip(QStringLiteral("How many throws under the tolerances give each "
                                           "cell's landing miss"));
  auto edit = [this](const QString& text = QString()) {
    auto* e = new QLineEdit(text, this);
    e->setMaximumWidth(110);
    return e;
  };
  AcrossFromEdit = edit();
  AcrossToEdit = edit();
  AcrossStepEdit = edit();
  TargetFromEdit = edit(Shown(5));
  TargetToEdit = edit(Shown(20));
  TargetStepEdit = edit(Shown(1));
  VaryFromEdit = edit();
  VaryToEdit = edit();

  MakeBtn = new QPushButton(QStringLiteral("Make"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setEnabled(false);
  CsvBtn = new QPushButton(QStringLiteral("Export CSV\u2026"), this);
  CsvBtn->setEnabled(false);
  ReportBtn = new QPushButton(QStringLiteral("Add to report"), this);
  ReportBtn->setEnabled(false);
  SheetBtn = new QPushButton(QStringLiteral("Sheet…"), this);
  SheetBtn->setToolTip(QStringLiteral("The chart on one page, to take to the event, as a PDF"));
  PrintSheetBtn = new QPushButton(QStringLiteral("Print sheet…"), this);
  for (QPushButton* b : {SheetBtn, PrintSheetBtn}) b->setEnabled(false);
  auto* closeBtn = new QPushButton(QStringLiteral("Close"), this);
  Progress = new QProgressBar(this);
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Answer = new QLabel(this);
  Answer->setWordWrap(true);
  Answer->setTextInteractionFlags(Qt::TextSelectableByMouse);

  Table = new QTableWidget(this);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setMinimumSize(460, 300);
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
  Plot = new QChart;
  KeepTicksNice(Plot);
  PlotView = new QChartView(Plot, this);
  PlotView->setRenderHint(QPainter::Antialiasing);
  // Tall enough, below the title and the legend, for the quantity's whole
  // name and unit up the side.
  PlotView->setMinimumSize(420, 400);
  Event = new TEventPanel(separator, this);

  // A row for each quantity: its name, then its values.
  auto* form = new QGridLayout;
  auto place = [&](int row, const std::vector<std::pair<QString, QWidget*>>& cells) {
    int column = 0;
    for (const auto& [label, widget] : cells) {
      if (!label.isEmpty()) form->addWidget(new QLabel(label, this), row, column);
      ++column;
      if (widget) form->addWidget(widget, row, column);
      ++column;
    }
  };
  TargetsLabel = new QLabel(this);
  place(0, {{QStringLiteral("Across"), AcrossBox},
            {QStringLiteral("from"), AcrossFromEdit},
            {QStringLiteral("to"), AcrossToEdit},
            {QStringLiteral("by"), AcrossStepEdit}});
  form->addWidget(TargetsLabel, 1, 0, 1, 2, Qt::AlignRight);
  place(1, {{QString(), nullptr},
            {QStringLiteral("from"), TargetFromEdit},
            {QStringLiteral("to"), TargetToEdit},
            {QStringLiteral("by"), TargetStepEdit}});
  place(2, {{QStringLiteral("To set"), VaryBox},
            {QStringLiteral("within"), VaryFromEdit},
            {QStringLiteral("to"), VaryToEdit}});
  place(3, {{QStringLiteral("Throws"), ThrowBox}});
  form->addWidget(ToleranceBox, 4, 0, 1, 2);
  place(4, {{QString(), nullptr}, {QStringLiteral("throws per cell"), CellThrowsBox}});
  form->setColumnStretch(1, 1);
  Split = new QSplitter(this);
  Split->addWidget(Table);
  Split->addWidget(PlotView);
  Split->setStretchFactor(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();
  buttons->addWidget(CsvBtn);
  buttons->addWidget(ReportBtn);
  buttons->addWidget(SheetBtn);
  buttons->addWidget(PrintSheetBtn);
  buttons->addWidget(closeBtn);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(form);
  whole->addWidget(Event);
  whole->addWidget(Progress);
  whole->addWidget(Split, 1);
  whole->addWidget(Answer);
  whole->addLayout(buttons);

  NameQuantities(Page().UnitsIndex);
  AcrossChosen();
  VaryChosen();
  connect(AcrossBox, &QComboBox::currentIndexChanged, this, &TSettingChartWindow::AcrossChosen);
  connect(VaryBox, &QComboBox::currentIndexChanged, this, &TSettingChartWindow::VaryChosen);
  connect(ToleranceBox, &QCheckBox::toggled, this, &TSettingChartWindow::TolerancesChanged);
  TolerancesChanged();
  connect(MakeBtn, &QPushButton::clicked, this, &TSettingChartWindow::Make);
  Runner = new TStudyRunner(this);
  Runner->Drive({{MakeBtn}, CancelBtn, Progress, [this](const QString& text) { Say(text); }});
  connect(Runner, &TStudyRunner::Ended, this, [this] {
    // Cancelled or failed, the chart made before, if any, is still the one shown.
    for (QPushButton* b : {CsvBtn, ReportBtn, SheetBtn, PrintSheetBtn}) b->setEnabled(Last.has_value());
    emit ChartFinished();
  });
  connect(CsvBtn, &QPushButton::clicked, this, &TSettingChartWindow::ExportCsv);
  connect(SheetBtn, &QPushButton::clicked, this, &TSettingChartWindow::SaveSheet);
  connect(PrintSheetBtn, &QPushButton::clicked, this, &TSettingChartWindow::PrintSheet);
  connect(Table, &QTableWidget::currentCellChanged, this, &TSettingChartWindow::CellChosen);
  connect(ReportBtn, &QPushButton::clicked, this, [this] {
    if (!Last) return;
    emit ReportWanted();
    Say(Answer->text() + QStringLiteral(" Added to the report."));
    ReportBtn->setEnabled(false);
  });
  connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
}

TSettingChartWindow::~TSettingChartWindow() = default;

QString TSettingChartWindow::Shown(long double value) const {
  return Text(FormatFloat(value, Separator));
}

void TSettingChartWindow::Say(const QString& text) { Answer->setText(text); }

// A landing's standard deviation to two significant figures, as the report
// gives it, a larger one to the whole unit.
QString TSettingChartWindow::Miss(long double sd) const {
  // One less than the power of ten of the first digit gives the decimals: 0.0347 has a logarithm
  // of about -1.46, floored to -2, so 3 decimals and 0.035; 3.2 gets 1 decimal; 470 would get -1,
  // which is raised to 0. Zero is kept away from the logarithm, where it would give minus
  // infinity.
  const int decimals = sd > 0 ? std::max(0, 1 - static_cast<int>(std::floor(std::log10(sd)))) : 0;
  return Text(ReadoutNumber(sd, decimals, Separator));
}

// The source is asked at once, and again at each later refresh and when a chart with tolerances is
// made. An empty function withdraws the offer.
void TSettingChartWindow::SetToleranceSource(std::function<TGivenTolerances()> source) {
  ToleranceSource = std::move(source);
  TolerancesChanged();
}

// The box offered while the Spread window gives tolerances, its tooltip
// saying what it throws or why it cannot.
void TSettingChartWindow::TolerancesChanged() {
  const TGivenTolerances given = ToleranceSource ? ToleranceSource() : TGivenTolerances{};
  const bool offered = !given.Tolerances.empty();
  ToleranceBox->setEnabled(offered);
  CellThrowsBox->setEnabled(offered && ToleranceBox->isChecked());
  if (!given.Error.isEmpty())
    ToleranceBox->setToolTip(QStringLiteral("The Spread window's table: ") + given.Error);
  else if (!offered)
    ToleranceBox->setToolTip(QStringLiteral(
        "Give a tolerance in the Spread window's table to see each cell's landing miss."));
  else
    ToleranceBox->setToolTip(
        QStringLiteral("Each cell's setting thrown under the tolerances of the Spread window's "
                       "table, drawn from its seed %1: its miss, the landing's standard "
                       "deviation.")
            .arg(given.Seed));
}

// The quantities and the targets as the Setup page names them now, in its
// unit system.
void TSettingChartWindow::NameQuantities(int32_t units) {
  const std::vector<TDesignQuantity> all = DesignQuantities();
  for (size_t i = 0; i < all.size(); ++i) {
    AcrossBox->setItemText(static_cast<int>(i), Text(QuantityName(all[i], units)));
    VaryBox->setItemText(static_cast<int>(i), Text(QuantityName(all[i], units)));
  }
  TargetsLabel->setText(
      Text("Target ranges (" + UnitText(TUnitKind::Length, units) + ")"));
}

void TSettingChartWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The unit system may have been changed on the Setup page while this window was hidden.
  NameQuantities(Page().UnitsIndex);
}

void TSettingChartWindow::closeEvent(QCloseEvent* event) {
  Runner->Cancel();
  QDialog::closeEvent(event);
}

// The announced values about the page's: from half to one and a half
// times it, in quarters (an angle over its whole plausible interval).
void TSettingChartWindow::AcrossChosen() {
  const TDesignQuantity q = QuantityAt(AcrossBox);
  const long double value = QuantityValue(Page(), q);
  // This interval stands for the two angles and for a value of 0, where half and one and a half
  // times the value would both be 0 and leave a step of 0, which Steps refuses. Otherwise a value
  // of 10 gives 5 to 15 by 2.5, five columns. The minimum and maximum keep the order for a
  // negative value: -10 gives -15 to -5.
  TInterval interval = PlausibleInterval(q, value);
  if (q.Entry != TEntry::InitialAngle && q.Entry != TEntry::FinalAngle && value != 0)
    interval = {std::min(value / 2, value * 3 / 2), std::max(value / 2, value * 3 / 2)};
  AcrossFromEdit->setText(Shown(interval.From));
  AcrossToEdit->setText(Shown(interval.To));
  AcrossStepEdit->setText(Shown((interval.To - interval.From) / 4));
}

// Here the whole plausible interval is kept, not a narrower one about the page's value, because
// these two numbers bound the settings the chart looks for. Choosing another quantity overwrites
// what was typed.
void TSettingChartWindow::VaryChosen() {
  const TDesignQuantity q = QuantityAt(VaryBox);
  const TInterval interval = PlausibleInterval(q, QuantityValue(Page(), q));
  VaryFromEdit->setText(Shown(interval.From));
  VaryToEdit->setText(Shown(interval.To));
}

// Reads a field with the window's decimal separator. On failure the message is already shown,
// naming the field by what, so callers just return without a word of their own.
std::optional<long double> TSettingChartWindow::Number(const QLineEdit* edit,
                                                       const QString& what) {
  const std::optional<long double> n = ParseFloat(edit->text().toStdString(), Separator);
  if (!n)
    Say(QStringLiteral("%1 is not a number: \u201c%2\u201d.").arg(what, edit->text()));
  return n;
}

std::optional<std::vector<long double>> TSettingChartWindow::Steps(QLineEdit* from, QLineEdit* to,
                                                                   QLineEdit* step,
                                                                   const QString& what) {
  const std::optional<long double> f = Number(from, QStringLiteral("The first of ") + what);
  if (!f) return std::nullopt;
  const std::optional<long double> t = Number(to, QStringLiteral("The last of ") + what);
  if (!t) return std::nullopt;
  const std::optional<long double> s = Number(step, QStringLiteral("The step of ") + what);
  if (!s) return std::nullopt;
  // Written as a negation so that a step that is not a number is refused as well. An equal first
  // and last value is allowed and asks for a single row or column.
  if (!(*s > 0) || *f > *t) {
    Say(QStringLiteral("Give %1 from a first value to a last one no smaller, by a step above 0.")
            .arg(what));
    return std::nullopt;
  }
  try {
    // The cap is passed in so that a tiny step over a wide interval ends in an exception rather
    // than in a huge list. It limits one direction only; Asked checks the product of both.
    return SweepValues(*f, *t, *s, kMaxCells);
  } catch (const std::length_error&) {
    Say(QStringLiteral("Give %1 a greater step: a chart holds at most %2 cells.")
            .arg(what)
            .arg(kMaxCells));
    return std::nullopt;
  }
}

std::optional<TChartRun> TSettingChartWindow::Asked() {
  const TSetupData page = Page();
  NameQuantities(page.UnitsIndex);
  TChartRun run;
  run.Page = page;
  run.UnitsIndex = page.UnitsIndex;
  run.Across = QuantityAt(AcrossBox).Entry;
  run.Vary = QuantityAt(VaryBox).Entry;
  if (run.Across == run.Vary) {
    Say(QStringLiteral("The quantity across and the quantity to set must be two different ones."));
    return std::nullopt;
  }
  const QString across = QStringLiteral("the values across");
  const std::optional<std::vector<long double>> values =
      Steps(AcrossFromEdit, AcrossToEdit, AcrossStepEdit, across);
  if (!values) return std::nullopt;
  const std::optional<std::vector<long double>> targets =
      Steps(TargetFromEdit, TargetToEdit, TargetStepEdit, QStringLiteral("the target ranges"));
  if (!targets) return std::nullopt;
  if (values->size() * targets->size() > kMaxCells) {
    Say(QStringLiteral("Give greater steps: a chart holds at most %1 cells, and this one would "
                       "have %2.")
            .arg(kMaxCells)
            .arg(values->size() * targets->size()));
    return std::nullopt;
  }
  const QString vary = QStringLiteral("the interval of the quantity to set");
  const std::optional<long double> lo = Number(VaryFromEdit, QStringLiteral("The start of ") + vary);
  if (!lo) return std::nullopt;
  const std::optional<long double> hi = Number(VaryToEdit, QStringLiteral("The end of ") + vary);
  if (!hi) return std::nullopt;
  if (!(*lo < *hi)) {
    Say(QStringLiteral("Give %1 as two numbers, the lower first.").arg(vary));
    return std::nullopt;
  }
  TSettingChartStudy& study = run.Study;
  // The page as it stands, loaded once for every throw of the chart.
  study.Text = CatapultText(page);
  study.Separator = '.';
  study.Across = QuantityKey({run.Across});
  study.AcrossValues = *values;
  study.Targets = *targets;
  study.Vary = QuantityKey({run.Vary});
  study.Lo = *lo;
  study.Hi = *hi;
  study.Kind = ThrowBox->currentIndex() == 0 ? TThrowKind::Converged : TThrowKind::Specified;
  // Offered, the box has tolerances behind it.
  if (ToleranceBox->isEnabled() && ToleranceBox->isChecked()) {
    const TGivenTolerances given = ToleranceSource();
    study.Tolerances = given.Tolerances;
    study.Seed = given.Seed;
    study.Throws = static_cast<uint64_t>(CellThrowsBox->value());
  }
  if (const std::optional<QString> why = Event->Apply(study)) {
    Say(*why);
    return std::nullopt;
  }
  return run;
}

void TSettingChartWindow::Make() {
  if (Runner->Working()) return;
  std::optional<TChartRun> asked = Asked();
  if (!asked) return;
  for (QPushButton* b : {CsvBtn, ReportBtn, SheetBtn, PrintSheetBtn}) b->setEnabled(false);
  Runner->Start(
      [run = std::move(*asked)](const TStudyWatch& told) mutable {
        const auto start = std::chrono::steady_clock::now();
        run.Chart = MakeSettingChart(run.Study, told);
        run.Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return std::move(run);
      },
      [this](TChartRun made) { Show(std::move(made)); });
  Say(QStringLiteral("Making the chart\u2026"));
}

void TSettingChartWindow::Show(TChartRun run) {
  Last = std::move(run);
  size_t reached = 0, unreached = 0, several = 0;
  for (const std::vector<TChartCell>& row : Last->Chart.Cells)
    for (const TChartCell& cell : row) {
      reached += !cell.OutOfReach();
      unreached += cell.OutOfReach();
      several += cell.MoreSettings();
    }
  Say(QStringLiteral("%1 by %2 across, made in %3 s: %4 reached, %5 out of reach, %6 with more "
                     "than one setting.")
          .arg(Counted(Last->Chart.Targets.size(), QStringLiteral("target"), QStringLiteral("targets")),
               Counted(Last->Chart.Across.size(), QStringLiteral("value"), QStringLiteral("values")))
          .arg(QString::number(Last->Seconds, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(Separator)))
          .arg(Counted(reached, QStringLiteral("cell"), QStringLiteral("cells")))
          .arg(unreached)
          .arg(several));
  if (!Last->Study.Tolerances.empty())
    Say(Answer->text() +
        QStringLiteral(" The miss: the landing's standard deviation (%1) of %2 throws under "
                       "the Spread window's tolerances.")
            .arg(Text(UnitText(TUnitKind::Length, Last->UnitsIndex)))
            .arg(Last->Study.Throws));
  // A cell left empty beside a throw that failed is not known to be out of
  // reach.
  if (Last->Chart.Failures.Any())
    Say(Answer->text() + QStringLiteral(" ") + Text(FailuresText(Last->Chart.Failures)) +
        QStringLiteral(": the cells beside them are not known."));
  ShowTable(*Last);
  ShowPlot(*Last);
  emit ChartMade();
}

void TSettingChartWindow::ShowTable(const TChartRun& run) {
  const TSettingChart& chart = run.Chart;
  const std::string lengthUnit = UnitText(TUnitKind::Length, run.UnitsIndex);
  const std::string acrossUnit = EntryUnitText(run.Across, run.UnitsIndex);
  const std::string varyUnit = EntryUnitText(run.Vary, run.UnitsIndex);
  Table->clear();
  Table->setRowCount(static_cast<int>(chart.Targets.size()));
  Table->setColumnCount(static_cast<int>(chart.Across.size()));
  QStringList columns, rows;
  for (const long double a : chart.Across) columns << WithUnit(Shown(a), acrossUnit);
  for (const long double t : chart.Targets) rows << WithUnit(Shown(t), lengthUnit);
  Table->setHorizontalHeaderLabels(columns);
  Table->setVerticalHeaderLabels(rows);
  for (int c = 0; c < Table->columnCount(); ++c)
    Table->horizontalHeaderItem(c)->setToolTip(Caption(run.Across, run.UnitsIndex));
  const QString vary = Caption(run.Vary, run.UnitsIndex);
  const int places = AnswerPlaces(run.Study.Lo, run.Study.Hi);
  for (size_t t = 0; t < chart.Targets.size(); ++t)
    for (size_t a = 0; a < chart.Across.size(); ++a) {
      const TChartCell& cell = chart.Cells[t][a];
      auto* item = new QTableWidgetItem;
      if (cell.OutOfReach()) {
        item->setText(QString::fromLatin1(kOutOfReach));
        item->setForeground(QBrush(Qt::darkGray));
        item->setBackground(QBrush(QColor(235, 235, 235)));
        QString reach;
        if (chart.Shortest[a] && chart.Longest[a])
          reach = QStringLiteral(": its throws reach from %1 to %2")
                      .arg(WithUnit(Shown(*chart.Shortest[a]), lengthUnit),
                           WithUnit(Shown(*chart.Longest[a]), lengthUnit));
        item->setToolTip(QStringLiteral("No %1 from %2 to %3 throws this far%4.")
                             .arg(vary, Shown(run.Study.Lo), Shown(run.Study.Hi), reach));
      } else {
        // Read off a sheet to the decimals that tell settings a
        // ten-thousandth of the interval apart; the tooltip has each as the
        // entry field holds it.
        QStringList settings, whole;
        for (const long double s : cell.Settings) {
          settings << Text(ReadoutNumber(s, places, Separator));
          whole << Shown(s);
        }
        item->setText(settings.join(QString::fromLatin1(kOr)));
        item->setToolTip(WithUnit(whole.join(QString::fromLatin1(kOr)), varyUnit));
        if (cell.MoreSettings()) {
          QFont bold = item->font();
          bold.setBold(true);
          item->setFont(bold);
          item->setBackground(QBrush(QColor(255, 244, 214)));
          item->setToolTip(QStringLiteral("%1 settings land here: %2.")
                               .arg(cell.Settings.size())
                               .arg(WithUnit(whole.join(QString::fromLatin1(kOr)), varyUnit)));
        }
        // The miss, of the lowest setting, follows it in the unit of the
        // targets, set apart from the setting's own.
        if (cell.MissSd) {
          // Beside a miss in metres, each setting says its own unit.
          for (QString& setting : settings) setting = SettingWithUnit(setting, varyUnit);
          settings.front() += QString::fromUtf8(kMiss) + WithUnit(Miss(*cell.MissSd), lengthUnit) +
                              QLatin1Char(')');
          item->setText(settings.join(QString::fromLatin1(kOr)));
          item->setToolTip(item->toolTip() +
                           QStringLiteral("\nThe landing's standard deviation at %1 under the "
                                          "tolerances: %2, of %3 throws.")
                               .arg(WithUnit(whole.front(), varyUnit),
                                    WithUnit(Shown(*cell.MissSd), lengthUnit))
                               .arg(run.Study.Throws));
        }
      }
      QString text = item->text(), tip = item->toolTip();
      AddEventFigures(run, cell, text, tip);
      item->setText(text);
      item->setToolTip(tip);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Table->setItem(static_cast<int>(t), static_cast<int>(a), item);
    }
  Table->resizeColumnsToContents();
  // The table as wide as its columns, as far as the plot keeps its room.
  int wide = Table->verticalHeader()->width() + 2 * Table->frameWidth() +
             Table->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < Table->columnCount(); ++c) wide += Table->columnWidth(c);
  const int room = Split->width() - PlotView->minimumWidth() - Split->handleWidth();
  const int table = std::clamp(wide, Table->minimumWidth(), std::max(Table->minimumWidth(), room));
  Split->setSizes({table, Split->width() - table});
}

void TSettingChartWindow::AddEventFigures(const TChartRun& run, const TChartCell& cell,
                                          QString& text, QString& tip) const {
  const std::string lengthUnit = UnitText(TUnitKind::Length, run.UnitsIndex);
  const std::string varyUnit = EntryUnitText(run.Vary, run.UnitsIndex);
  if (cell.Hit) {
    text += QStringLiteral(" \u00b7 hit %1 %").arg(Text(ReadoutNumber(100 * cell.Hit->P, 0, Separator)));
    tip += QStringLiteral("\nThe chance of a hit within \u00b1 %1 at the lowest setting: %2 %.")
               .arg(WithUnit(Shown(*ChartHalfWidth(run.Study)), lengthUnit),
                    Text(ReadoutNumber(100 * cell.Hit->P, 1, Separator)));
  }
  if (cell.Score) {
    text += QStringLiteral(" \u00b7 score %1").arg(Text(ReadoutNumber(*cell.Score, 1, Separator)));
    tip += QStringLiteral("\nThe expected score there: %1.").arg(Text(ReadoutNumber(*cell.Score, 2, Separator)));
  }
  if (cell.BestSetting && cell.BestScore)
    tip += QStringLiteral("\nThe best expected score, %1, at %2.")
               .arg(Text(ReadoutNumber(*cell.BestScore, 2, Separator)),
                    WithUnit(Shown(*cell.BestSetting), varyUnit));
  if (!cell.OverCeiling.empty()) {
    QStringList refused;
    for (const long double s : cell.OverCeiling) refused << WithUnit(Shown(s), varyUnit);
    tip += QStringLiteral("\nOver the ceiling, refused: %1.").arg(refused.join(QString::fromLatin1(kOr)));
  }
}

void TSettingChartWindow::CellChosen(int row, int column) {
  if (!Last || row < 0 || column < 0 || static_cast<size_t>(row) >= Last->Chart.Cells.size() ||
      static_cast<size_t>(column) >= Last->Chart.Cells[row].size()) {
    Event->ShowCorrection(nullptr, {}, {});
    return;
  }
  Event->ShowCorrection(&Last->Chart.Cells[row][column], EntryUnitText(Last->Vary, Last->UnitsIndex),
                        UnitText(TUnitKind::Length, Last->UnitsIndex));
}

void TSettingChartWindow::SetThrowScatter(const std::optional<TScatterEvidence>& evidence) {
  Event->SetThrowScatter(evidence, UnitText(TUnitKind::Length, Page().UnitsIndex));
}

void TSettingChartWindow::ShowPlot(const TChartRun& run) {
  Plot->removeAllSeries();
  // removeAxis gives the axis back to the caller, hence the delete. The series went first and were
  // deleted by the chart, so none is still attached to an axis that goes.
  for (QAbstractAxis* axis : Plot->axes()) {
    Plot->removeAxis(axis);
    delete axis;
  }
  const TSettingChart& chart = run.Chart;
  auto* x = new QValueAxis;
  x->setTitleText(Text("Target range (" + UnitText(TUnitKind::Length, run.UnitsIndex) + ")"));
  auto* y = new QValueAxis;
  y->setTitleText(Caption(run.Vary, run.UnitsIndex));
  Plot->addAxis(x, Qt::AlignBottom);
  Plot->addAxis(y, Qt::AlignLeft);
  const std::string acrossUnit = EntryUnitText(run.Across, run.UnitsIndex);
  // The order matters: a series must be in the chart before it can be attached to the chart's
  // axes, and only then has it a legend marker to hide.
  auto add = [&](QXYSeries* series, const QString& name, const QColor& colour, bool named) {
    series->setName(name);
    series->setColor(colour);
    Plot->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    // One entry in the legend for each value across, however many pieces
    // its curve is drawn in, and none for its further settings.
    if (!named)
      for (QLegendMarker* marker : Plot->legend()->markers(series)) marker->setVisible(false);
  };
  for (size_t a = 0; a < chart.Across.size(); ++a) {
    const QString name = WithUnit(Shown(chart.Across[a]), acrossUnit);
    // The hues are spread over 300 of the circle's 360 degrees, so that the last curve doesn't
    // come back near the red of the first: five values get 0, 60, 120, 180 and 240.
    const QColor colour = QColor::fromHsv(static_cast<int>(300 * a / std::max<size_t>(1, chart.Across.size())), 200, 200);
    // The lowest setting of each target, a curve broken where the targets
    // are out of reach.
    bool named = false;
    QLineSeries* piece = nullptr;
    auto* further = new QScatterSeries;
    further->setMarkerSize(7);
    for (size_t t = 0; t < chart.Targets.size(); ++t) {
      const TChartCell& cell = chart.Cells[t][a];
      if (cell.OutOfReach()) {
        // Ends the current piece, so the next target within reach starts a new line instead of
        // being joined across the gap. With targets 5 to 10 and only 7 out of reach, one piece
        // runs from 5 to 6 and another from 8 to 10.
        piece = nullptr;
        continue;
      }
      if (!piece) {
        piece = new QLineSeries;
        add(piece, name, colour, !named);
        named = true;
      }
      const double target = static_cast<double>(chart.Targets[t]);
      piece->append(target, static_cast<double>(cell.Settings.front()));
      for (size_t i = 1; i < cell.Settings.size(); ++i)
        further->append(target, static_cast<double>(cell.Settings[i]));
    }
    // Once added, the dots belong to the chart. An empty series is never handed over and so has to
    // be deleted here.
    if (further->count() > 0)
      add(further, name + QStringLiteral(", further settings"), colour, false);
    else
      delete further;
  }
  if (!chart.Targets.empty())
    x->setRange(static_cast<double>(chart.Targets.front()), static_cast<double>(chart.Targets.back()));
  // The axis covers the whole interval searched, not just the settings found, so the plot also
  // shows how near the curves come to its bounds.
  y->setRange(static_cast<double>(run.Study.Lo), static_cast<double>(run.Study.Hi));
  TickNewAxes(Plot);
  // The title is HTML: its second line under the first.
  Plot->setTitle(QStringLiteral("%1 for each target, a curve per %2<br>dots: a target's further "
                                "settings")
                     .arg(Text(std::string(EntryShortName(run.Vary))),
                          Text(std::string(EntryShortName(run.Across)))));
}

void TSettingChartWindow::ExportCsv() {
  if (!Last) return;
  const std::optional<QString> path = Prompts.ChooseFileToSave(CsvDialog);
  if (!path) return;
  // The chart is written with the study it was made from, so the file matches the table on screen
  // even after the fields have been edited.
  SaveExport(Prompts, *path, QByteArray::fromStdString(SettingChartCsv(Last->Chart, Last->Study)));
}

void TSettingChartWindow::SetSheetSource(std::function<TSheetSource()> source) {
  SheetSource = std::move(source);
}

velmora::TChartSheet TSettingChartWindow::Sheet() const {
  const TSheetSource source = SheetSource ? SheetSource() : TSheetSource{};
  return velmora::ChartSheetOf({Last->Page, Last->Study, Last->Chart}, source.Fit, source.Name,
                               ReportDate().toStdString(), Separator);
}

void TSettingChartWindow::SaveSheet() {
  if (!Last) return;
  const std::optional<QString> path = Prompts.ChooseFileToSave(SheetDialog);
  if (!path) return;
  QString error;
  if (!WriteSheetPdf(Sheet(), ReportPageSize(QLocale()), *path, error))
    Prompts.ShowError(error + QLatin1Char('.'));
}

void TSettingChartWindow::PrintSheet() {
  if (!Last) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(ReportPageSize(QLocale()));
  printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  const velmora::TChartSheet sheet = Sheet();
  printer.setDocName(QString::fromStdString(sheet.Title));
  if (!Prompts.ChoosePrinter(printer)) return;
  QString error;
  if (!PaintSheet(printer, sheet, error))
    Prompts.ShowError(QStringLiteral("Unable to print the sheet: ") + error + QLatin1Char('.'));
}

void TSettingChartWindow::ShowChart(const velmora::TReportChart& chart) {
  TChartRun run;
  run.Page = chart.Page;
  run.Study = chart.Study;
  run.Chart = chart.Chart;
  run.Across = velmora::EntryOfKey(chart.Study.Across).value_or(run.Across);
  run.Vary = velmora::EntryOfKey(chart.Study.Vary).value_or(run.Vary);
  run.UnitsIndex = chart.Page.UnitsIndex;
  Show(std::move(run));
  for (QPushButton* b : {CsvBtn, ReportBtn, SheetBtn, PrintSheetBtn}) b->setEnabled(true);
}
