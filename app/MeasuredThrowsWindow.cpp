#include "MeasuredThrowsWindow.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "CatapultFile.h"
#include "ConvergedThrow.h"
#include "DesignSearch.h"
#include "CommandError.h"
#include "FitNumbers.h"
#include "FitWarnings.h"
#include "FloatText.h"
#include "PlotExport.h"
#include "PlotTicks.h"
#include "SetupChanges.h"
#include "Spread.h"
#include "StudyStop.h"
#include "Units.h"
#include "TrackedThrowsWindow.h"
#include "WholeFile.h"

namespace {

using namespace velmora;

constexpr int kStartRows = 8;
// The table's header, above its first throw, row 1.
constexpr int kTableHeaderRow = 0;
const QString kSdSuffix = QStringLiteral("_sd");

QString Text(const std::string& s) { return QString::fromStdString(s); }

// Gives the "Section/Key" form that names a setting's column in headers and CSV; PredictNext
// splits it again at the slash.
QString EntryName(TEntry entry) {
  const TFileKey k = EntryFileKey(entry);
  return Text(std::string(k.Section) + "/" + std::string(k.Key));
}

// The inverse of EntryName, ignoring case. Callers also use the empty answer to tell outcome
// columns from settings.
std::optional<TEntry> EntryNamed(const QString& name) {
  for (int i = 0; i < kEntryCount; ++i)
    if (EntryName(static_cast<TEntry>(i)).compare(name, Qt::CaseInsensitive) == 0)
      return static_cast<TEntry>(i);
  return std::nullopt;
}

QStringList OutcomeNames() {
  QStringList names;
  for (const TSummaryKey& k : kSummaryKeys)
    if (IsMeasurableKey(k.Name)) names << Text(std::string(k.Name));
  return names;
}

// An unknown key gives an empty unit, for which Caption leaves out the parentheses.
std::string OutcomeUnit(const QString& key, int32_t units) {
  for (const TSummaryKey& k : kSummaryKeys)
    if (Text(std::string(k.Name)) == key) return UnitText(k.Unit, units);
  return "";
}

// "Final Angle (deg)", "range (m)", "range sd (m)".
QString Caption(const QString& name, int32_t units) {
  if (const auto entry = EntryNamed(name)) {
    const std::string unit = EntryUnitText(*entry, units);
    return Text(std::string(EntryShortName(*entry))) +
           (unit.empty() ? QString() : QStringLiteral(" (") + Text(unit) + QLatin1Char(')'));
  }
  const bool sd = name.endsWith(kSdSuffix);
  const QString outcome = sd ? name.chopped(kSdSuffix.size()) : name;
  const std::string unit = OutcomeUnit(outcome, units);
  return outcome + (sd ? QStringLiteral(" sd") : QString()) +
         (unit.empty() ? QString() : QStringLiteral(" (") + Text(unit) + QLatin1Char(')'));
}

// The column a header cell names: by its CSV name ("Geometry/Final Angle",
// "range_sd") or by the caption the table shows it with ("Final Angle
// (deg)", "range sd (m)"), as a sheet copied from this window has it.
std::optional<QString> ColumnNamed(const QString& cell, int32_t units) {
  QStringList names;
  for (int i = 0; i < kEntryCount; ++i) names << EntryName(static_cast<TEntry>(i));
  for (const QString& outcome : OutcomeNames()) names << outcome << outcome + kSdSuffix;
  for (const QString& name : names)
    if (cell.compare(name, Qt::CaseInsensitive) == 0 ||
        cell.compare(Caption(name, units), Qt::CaseInsensitive) == 0)
      return name;
  return std::nullopt;
}

// Needed because cells hold numbers as typed, possibly with a decimal comma: 1,5 becomes "1,5" in
// quotes and stays one field. A quote inside a quoted field is doubled.
QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))) return text;
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  // A cell that was never filled has no item at all and reads as empty.
  return item ? item->text().trimmed() : QString();
}

void SetCell(QTableWidget* table, int row, int column, const QString& text) {
  // Grows the table on demand, since setItem does nothing for a row that does not exist. The table
  // owns the new item and deletes the one it replaces.
  if (row >= table->rowCount()) table->setRowCount(row + 1);
  table->setItem(row, column, new QTableWidgetItem(text));
}

}  // namespace

TMeasuredThrowsWindow::TMeasuredThrowsWindow(IPrompts& prompts,
                                             std::function<TSetupData()> page,
                                             std::function<void(TEntry, long double)> apply,
                                             char separator, QWidget* parent)
    : QWidget(parent, Qt::Window), Prompts(prompts), Page(std::move(page)),
      Apply(std::move(apply)), Separator(separator) {
  setObjectName(QStringLiteral("MeasuredThrowsWindow"));
  setWindowTitle(QStringLiteral("Measured throws"));
  CsvDialog.Filters = {{QStringLiteral("Measured throws (*.csv)"), QStringLiteral("*.csv")},
                       {QStringLiteral("All files (*)"), QStringLiteral("*")}};
  CsvDialog.DefaultExt = QStringLiteral("csv");

  Table = new QTableWidget(kStartRows, 0, this);
  Table->setMinimumSize(460, 220);
  // Each column as wide as its caption, so that the caption reads whole.
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Hint = new QLabel(QString::fromUtf8(kHint), this);
  Hint->setObjectName(QStringLiteral("MeasuredHint"));
  Hint->setWordWrap(true);
  ColumnBox = new QComboBox(this);
  auto* addColumn = new QPushButton(QStringLiteral("Add column"), this);
  auto* removeColumn = new QPushButton(QStringLiteral("Remove column"), this);
  auto* addRow = new QPushButton(QStringLiteral("Add row"), this);
  auto* importBtn = new QPushButton(QStringLiteral("Import CSV\u2026"), this);
  auto* exportBtn = new QPushButton(QStringLiteral("Export CSV\u2026"), this);
  TrackedBtn = new QPushButton(QStringLiteral("Tracked\u2026"), this);
  TrackedBtn->setToolTip(QStringLiteral("Throws filmed and tracked frame by frame: their releases "
                                        "as measured throws"));
  FitList = new QListWidget(this);
  FitList->setMaximumWidth(230);
  AsAnimated = new QCheckBox(QStringLiteral("As animated (the listing's rates)"), this);
  FitBtn = new QPushButton(QStringLiteral("Fit"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setEnabled(false);
  ApplyBtn = new QPushButton(QStringLiteral("Apply"), this);
  ApplyBtn->setEnabled(false);
  ApplyBtn->setToolTip(QStringLiteral("Type the fitted values into the Setup page"));
  Progress = new QProgressBar(this);
  Progress->setRange(0, 1);
  Progress->setValue(0);
  FitText = new QLabel(this);
  FitText->setWordWrap(true);
  FitText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FitText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* fitScroll = new QScrollArea(this);
  fitScroll->setWidget(FitText);
  fitScroll->setWidgetResizable(true);
  fitScroll->setMinimumHeight(120);
  WarningText = new QLabel(this);
  WarningText->setObjectName(QStringLiteral("WarningText"));
  WarningText->setWordWrap(true);
  WarningText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  WarningText->hide();
  CorrelationTable = new QTableWidget(0, 0, this);
  CorrelationTable->setObjectName(QStringLiteral("CorrelationTable"));
  CorrelationTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CorrelationTable->setToolTip(QStringLiteral("Correlations between the fitted values"));
  CorrelationTable->setMaximumHeight(120);
  CorrelationTable->hide();
  Chart = new QChart;
  KeepTicksNice(Chart);
  auto* view = new QChartView(Chart, this);
  view->setRenderHint(QPainter::Antialiasing);
  // Tall enough, with the legend under the plot, for the axis titles to
  // show whole up its side.
  view->setMinimumSize(320, 300);
  Chart->legend()->setAlignment(Qt::AlignBottom);
  NextThrow = new QTableWidget(1, 0, this);
  NextThrow->setMaximumHeight(64);
  NextThrow->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  NextThrow->verticalHeader()->hide();
  PredictBtn = new QPushButton(QStringLiteral("Predict"), this);
  PredictBtn->setEnabled(false);
  PredictionText = new QLabel(this);
  PredictionText->setWordWrap(true);

  for (int i = 0; i < kEntryCount; ++i) {
    const auto entry = static_cast<TEntry>(i);
    ColumnBox->addItem(EntryCaption(entry), EntryName(entry));
    auto* item = new QListWidgetItem(EntryCaption(entry), FitList);
    item->setData(Qt::UserRole, i);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  const int32_t units = Page().UnitsIndex;
  for (const QString& outcome : OutcomeNames()) {
    ColumnBox->addItem(Caption(outcome, units), outcome);
    ColumnBox->addItem(Caption(outcome + kSdSuffix, units), outcome + kSdSuffix);
  }

  auto* columns = new QHBoxLayout;
  columns->addWidget(ColumnBox, 1);
  columns->addWidget(addColumn);
  columns->addWidget(removeColumn);
  columns->addWidget(addRow);
  columns->addStretch();
  columns->addWidget(importBtn);
  columns->addWidget(exportBtn);
  columns->addWidget(TrackedBtn);
  auto* fitButtons = new QHBoxLayout;
  fitButtons->addWidget(FitBtn);
  fitButtons->addWidget(CancelBtn);
  fitButtons->addWidget(Progress, 1);
  fitButtons->addWidget(ApplyBtn);
  auto* fitSide = new QVBoxLayout;
  fitSide->addWidget(new QLabel(QStringLiteral("Quantities to fit"), this));
  fitSide->addWidget(FitList, 1);
  fitSide->addWidget(AsAnimated);
  auto* middle = new QHBoxLayout;
  middle->addWidget(Table, 1);
  middle->addLayout(fitSide);
  auto* fitted = new QVBoxLayout;
  fitted->addWidget(fitScroll, 1);
  fitted->addWidget(WarningText);
  fitted->addWidget(CorrelationTable);
  auto* results = new QHBoxLayout;
  results->addLayout(fitted, 1);
  results->addWidget(view, 1);
  auto* next = new QHBoxLayout;
  next->addWidget(new QLabel(QStringLiteral("Next throw"), this));
  next->addWidget(NextThrow, 1);
  next->addWidget(PredictBtn);
  auto* whole = new QVBoxLayout(this);
  whole->addWidget(Hint);
  whole->addLayout(columns);
  whole->addLayout(middle, 2);
  whole->addLayout(fitButtons);
  whole->addLayout(results, 2);
  whole->addLayout(next);
  whole->addWidget(PredictionText);

  connect(addColumn, &QPushButton::clicked, this, &TMeasuredThrowsWindow::AddColumn);
  connect(removeColumn, &QPushButton::clicked, this, &TMeasuredThrowsWindow::RemoveColumn);
  connect(addRow, &QPushButton::clicked, this, [this] { Table->setRowCount(Table->rowCount() + 1); });
  connect(importBtn, &QPushButton::clicked, this, &TMeasuredThrowsWindow::ImportCsv);
  connect(exportBtn, &QPushButton::clicked, this, &TMeasuredThrowsWindow::ExportCsv);
  connect(TrackedBtn, &QPushButton::clicked, this, [this] {
    Tracked().show();
    Tracked().raise();
  });
  connect(FitBtn, &QPushButton::clicked, this, &TMeasuredThrowsWindow::Fit);
  Runner = new TStudyRunner(this);
  Runner->Drive({{FitBtn}, CancelBtn, Progress, [this](const QString& text) { FitText->setText(text); }});
  connect(Runner, &TStudyRunner::Ended, this, [this] {
    Progress->setRange(0, 1);
    Progress->setValue(1);
    emit FitFinished();
  });
  connect(ApplyBtn, &QPushButton::clicked, this, &TMeasuredThrowsWindow::ApplyFit);
  connect(PredictBtn, &QPushButton::clicked, this, &TMeasuredThrowsWindow::PredictNext);
  connect(Table, &QTableWidget::itemChanged, this, &TMeasuredThrowsWindow::Forget);
  connect(FitList, &QListWidget::itemChanged, this, &TMeasuredThrowsWindow::Forget);
  connect(AsAnimated, &QCheckBox::toggled, this, &TMeasuredThrowsWindow::Forget);
  auto* paste = new QShortcut(QKeySequence::Paste, Table, nullptr, nullptr,
                              Qt::WidgetWithChildrenShortcut);
  connect(paste, &QShortcut::activated, this,
          [this] { Paste(QApplication::clipboard()->text()); });

  SetColumns({EntryName(TEntry::FinalAngle), QStringLiteral("range")});
  resize(900, 680);
}

// A window closed while it fits has no one to show the fit to.
void TMeasuredThrowsWindow::closeEvent(QCloseEvent* event) {
  Runner->Cancel();
  QWidget::closeEvent(event);
}

TMeasuredThrowsWindow::~TMeasuredThrowsWindow() = default;

QString TMeasuredThrowsWindow::EntryCaption(TEntry entry) const {
  return Caption(EntryName(entry), Page().UnitsIndex);
}

void TMeasuredThrowsWindow::SetColumns(const QStringList& names) {
  const int32_t units = Page().UnitsIndex;
  Table->setColumnCount(names.size());
  NextThrow->setColumnCount(0);
  QStringList settings;
  for (int c = 0; c < names.size(); ++c) {
    auto* header = new QTableWidgetItem(Caption(names[c], units));
    header->setData(Qt::UserRole, names[c]);
    header->setToolTip(names[c]);
    Table->setHorizontalHeaderItem(c, header);
    if (EntryNamed(names[c])) settings << names[c];
  }
  NextThrow->setColumnCount(settings.size());
  for (int c = 0; c < settings.size(); ++c) {
    auto* header = new QTableWidgetItem(Caption(settings[c], units));
    header->setData(Qt::UserRole, settings[c]);
    NextThrow->setHorizontalHeaderItem(c, header);
  }
  // The throws are numbered from 1, as their user counts them, here and in
  // every message about them.
  QStringList rows;
  for (int r = 0; r < std::max(Table->rowCount(), 100); ++r) rows << QString::number(r + 1);
  Table->setVerticalHeaderLabels(rows);
  Forget();
}

// Relies on SetColumns having given each column a header item.
QStringList TMeasuredThrowsWindow::Columns() const {
  QStringList names;
  for (int c = 0; c < Table->columnCount(); ++c)
    names << Table->horizontalHeaderItem(c)->data(Qt::UserRole).toString();
  return names;
}

void TMeasuredThrowsWindow::AddColumn() {
  QStringList names = Columns();
  const QString name = ColumnBox->currentData().toString();
  if (names.contains(name)) return;
  names << name;
  const int rows = Table->rowCount();
  SetColumns(names);
  Table->setRowCount(rows);
}

void TMeasuredThrowsWindow::RemoveColumn() {
  const int column = Table->currentColumn();
  if (column < 0) return;
  QStringList names = Columns();
  // Removing the column shifts the cells to its right along with it, so they still line up with
  // the shortened names when SetColumns relabels. The names are read before this, while the header
  // is complete.
  Table->removeColumn(column);
  names.removeAt(column);
  SetColumns(names);
}

void TMeasuredThrowsWindow::Paste(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) line.remove(QLatin1Char('\r'));
  while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
  if (lines.isEmpty()) return;
  int row = std::max(Table->currentRow(), 0), column = std::max(Table->currentColumn(), 0);
  QStringList names;
  for (const QString& cell : lines.front().split(QLatin1Char('\t')))
    if (const std::optional<QString> name = ColumnNamed(cell.trimmed(), Page().UnitsIndex))
      names << *name;
  if (names.size() == lines.front().count(QLatin1Char('\t')) + 1) {
    Table->clearContents();
    Table->setRowCount(std::max<int>(kStartRows, lines.size() - 1));
    SetColumns(names);
    lines.removeFirst();
    row = column = 0;
  }
  const QSignalBlocker quiet(Table);
  for (int r = 0; r < lines.size(); ++r) {
    const QStringList cells = lines[r].split(QLatin1Char('\t'));
    for (int c = 0; c < cells.size() && column + c < Table->columnCount(); ++c)
      SetCell(Table, row + r, column + c, cells[c].trimmed());
  }
  Forget();
}

// Writes blank rows too, so that table row r is CSV row r + 2 and the row numbers in the reader's
// messages match the table's labels.
std::string TMeasuredThrowsWindow::TableCsv() const {
  QStringList lines{Columns().join(QLatin1Char(','))};
  for (int r = 0; r < Table->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < Table->columnCount(); ++c) cells << CsvField(CellText(Table, r, c));
    lines << cells.join(QLatin1Char(','));
  }
  return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString();
}

void TMeasuredThrowsWindow::ShowThrows(const std::vector<TMeasuredThrow>& throws,
                                       QStringList columns) {
  // The throws as read, each row in the CSV's place, numbers with the
  // separator the table is typed with.
  const QStringList lines = Text(MeasuredThrowsCsv(throws)).split(QLatin1Char('\n'));
  const QStringList used = lines.front().split(QLatin1Char(','));
  for (const QString& name : used)
    if (!columns.contains(name)) columns << name;
  Table->clearContents();
  Table->setRowCount(std::max<int>(kStartRows, throws.back().Row - 1));
  SetColumns(columns);
  const QSignalBlocker quiet(Table);
  for (size_t t = 0; t < throws.size(); ++t) {
    const QStringList cells = lines[static_cast<int>(t) + 1].split(QLatin1Char(','));
    for (int c = 0; c < cells.size(); ++c)
      SetCell(Table, throws[t].Row - 2, static_cast<int>(columns.indexOf(used[c])),
              QString(cells[c]).replace(QLatin1Char('.'), QLatin1Char(Separator)));
  }
}

void TMeasuredThrowsWindow::AddThrows(const std::vector<TMeasuredThrow>& added) {
  std::vector<TMeasuredThrow> throws;
  bool filled = false;
  for (int r = 0; r < Table->rowCount() && !filled; ++r)
    for (int c = 0; c < Table->columnCount() && !filled; ++c) filled = !CellText(Table, r, c).isEmpty();
  if (filled) {
    try {
      throws = ReadMeasuredThrows(TableCsv(), Separator);
    } catch (const std::invalid_argument& e) {
      Prompts.ShowError(QStringLiteral("The measured throws: ") + Text(e.what()) + QLatin1Char('.'));
      return;
    }
  }
  // Below the last throw typed, in the order given.
  int row = throws.empty() ? 1 : throws.back().Row;
  for (TMeasuredThrow t : added) {
    t.Row = ++row;
    throws.push_back(std::move(t));
  }
  ShowThrows(throws, Columns());
  Forget();
}

TTrackedThrowsWindow& TMeasuredThrowsWindow::Tracked() {
  if (!TrackedWindow)
    TrackedWindow = new TTrackedThrowsWindow(
        Prompts, Page, [this](const std::vector<TMeasuredThrow>& t) { AddThrows(t); }, Separator,
        this);
  return *TrackedWindow;
}

std::vector<TPathFit> TMeasuredThrowsWindow::TrackedFits() const {
  std::vector<TPathFit> fits;
  if (TrackedWindow)
    for (const TTrackedThrowsWindow::TTrack& t : TrackedWindow->Tracks()) fits.push_back(t.Fit);
  return fits;
}

void TMeasuredThrowsWindow::ImportCsv() {
  TFileDialogSettings dialog = CsvDialog;
  dialog.Title = QStringLiteral("Import measured throws");
  const std::optional<QString> path = Prompts.ChooseFileToOpen(dialog);
  if (!path) return;
  const TFileText file = ReadFileText(path->toStdString());
  if (file.Status != TFileText::TStatus::Read) {
    Prompts.ShowError(QStringLiteral("Unable to read ") + *path + QLatin1Char('.'));
    return;
  }
  std::vector<TMeasuredThrow> throws;
  try {
    throws = ReadMeasuredThrows(file.Text, Separator);
  } catch (const std::invalid_argument& e) {
    Prompts.ShowError(*path + QStringLiteral(": ") + Text(e.what()) + QLatin1Char('.'));
    return;
  }
  ShowThrows(throws, {});
  CsvDialog.InitialDir = QFileInfo(*path).absolutePath();
  Forget();
}

void TMeasuredThrowsWindow::ExportCsv() {
  std::string csv;
  try {
    csv = MeasuredThrowsCsv(ReadMeasuredThrows(TableCsv(), Separator, kTableHeaderRow));
  } catch (const std::invalid_argument& e) {
    Prompts.ShowError(Text(e.what()) + QLatin1Char('.'));
    return;
  }
  TFileDialogSettings dialog = CsvDialog;
  dialog.Title = QStringLiteral("Export measured throws");
  dialog.OverwritePrompt = true;
  const std::optional<QString> path = Prompts.ChooseFileToSave(dialog);
  if (!path) return;
  try {
    SaveFileText(path->toStdString(), csv);
  } catch (const EFileWriteError& e) {
    Prompts.ShowError(UnableToWrite(*path, e));
    return;
  }
  CsvDialog.InitialDir = QFileInfo(*path).absolutePath();
}

TThrowKind TMeasuredThrowsWindow::ThrowKind() const {
  return AsAnimated->isChecked() ? TThrowKind::Specified : TThrowKind::Converged;
}

void TMeasuredThrowsWindow::Fit() {
  if (Runner->Working()) return;
  std::vector<TMeasuredThrow> throws;
  try {
    throws = ReadMeasuredThrows(TableCsv(), Separator, kTableHeaderRow);
  } catch (const std::invalid_argument& e) {
    FitText->setText(Text(e.what()) + QLatin1Char('.'));
    emit FitFinished();
    return;
  }
  std::vector<TCatapultKey> keys;
  for (int i = 0; i < FitList->count(); ++i) {
    const QListWidgetItem* item = FitList->item(i);
    if (item->checkState() != Qt::Checked) continue;
    const TFileKey k = EntryFileKey(static_cast<TEntry>(item->data(Qt::UserRole).toInt()));
    keys.push_back({std::string(k.Section), std::string(k.Key)});
  }
  FitPage = Page();
  FitBase = std::make_shared<const TStudyBase>(FitPage);
  Last.reset();
  ApplyBtn->setEnabled(false);
  PredictBtn->setEnabled(false);
  WarningText->hide();
  CorrelationTable->hide();
  Runner->Start(
      [throws, keys, base = FitBase, kind = ThrowKind()](const TStudyWatch& run) {
        return Calibrate(*base, throws, keys, StudyThrower(kind, run.Stop), run);
      },
      [this](const TCalibration& fit) { Show(fit); });
  // The fit tells nothing until its end: the bar shows it is under way.
  Progress->setRange(0, 0);
  FitText->setText(QStringLiteral("Fitting\u2026"));
}

// Rounds to significant digits, not decimals: 12.345 with 3 digits gives 12.3. to_chars writes a
// point whatever the locale, which is then replaced by the window's separator.
QString TMeasuredThrowsWindow::Figure(long double value, int digits) const {
  char text[64];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  return QString::fromLatin1(text, static_cast<int>(end.ptr - text))
      .replace(QLatin1Char('.'), QLatin1Char(Separator));
}

void TMeasuredThrowsWindow::Show(const TCalibration& c) {
  const int32_t units = FitPage.UnitsIndex;
  QStringList lines;
  for (const TFittedValue& v : c.Fit) lines << Text(FittedValueLine(v, units, Separator));
  lines << QStringLiteral("RMS of the residuals %1, %2 degrees of freedom%3")
               .arg(Figure(c.Rms, 3))
               .arg(c.Dof)
               .arg(c.Converged ? QString() : QStringLiteral("; the fit did not converge"));
  for (const TThrowFit& t : c.Throws)
    for (const TOutcomeFit& o : t.Outcomes) {
      const QString unit = Text(OutcomeUnit(Text(o.Key), units));
      QString line = QStringLiteral("Row %1: %2 %3 %4 measured, %5 predicted")
                         .arg(t.Row)
                         .arg(Text(o.Key), Figure(o.Measured, 6), unit,
                              o.PredictedSigma
                                  ? Text(ValueWithError(o.Predicted, o.PredictedSigma, Separator))
                                  : Figure(o.Predicted, 6));
      if (o.Measured != 0)
        line += QStringLiteral(" (%1 %)").arg(Figure((o.Predicted - o.Measured) / o.Measured * 100, 2));
      lines << line;
    }
  FitText->setText(lines.join(QLatin1Char('\n')));
  ShowWarnings(c);
  ShowCorrelation(c);
  Last = c;
  ApplyBtn->setEnabled(c.Converged);
  PredictBtn->setEnabled(true);
  Plot(c);
}

void TMeasuredThrowsWindow::ShowWarnings(const TCalibration& c) {
  QStringList lines;
  for (const std::string& w : c.Warnings) lines << Text(w);
  WarningText->setText(lines.join(QLatin1Char('\n')));
  WarningText->setVisible(!lines.isEmpty());
}

void TMeasuredThrowsWindow::ShowCorrelation(const TCalibration& c) {
  const int n = static_cast<int>(c.Fit.size());
  CorrelationTable->clear();
  CorrelationTable->setRowCount(n);
  CorrelationTable->setColumnCount(n);
  QStringList captions;
  for (const TFittedValue& v : c.Fit) captions << Text(QuantityName(v.Key));
  CorrelationTable->setHorizontalHeaderLabels(captions);
  CorrelationTable->setVerticalHeaderLabels(captions);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const auto& r = c.Correlation[i][j];
      auto* cell = new QTableWidgetItem(r ? Figure(*r, 2) : QStringLiteral("-"));
      cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (i != j && r && std::fabs(*r) > kAlikeCorrelation)
        cell->setForeground(QColor(Qt::red));
      CorrelationTable->setItem(i, j, cell);
    }
  CorrelationTable->resizeColumnsToContents();
  CorrelationTable->setVisible(n > 1);
}

void TMeasuredThrowsWindow::Plot(const TCalibration& c) {
  Chart->removeAllSeries();
  for (QAbstractAxis* axis : Chart->axes()) {
    // removeAxis hands ownership back to the caller, so each axis has to be deleted here.
    Chart->removeAxis(axis);
    delete axis;
  }
  long double lo = 0, hi = 0;
  bool any = false;
  QStringList keys;
  for (const TThrowFit& t : c.Throws)
    for (const TOutcomeFit& o : t.Outcomes) {
      if (!keys.contains(Text(o.Key))) keys << Text(o.Key);
      for (long double v : {o.Measured, o.Predicted}) {
        // The first value sets both ends. Starting from 0 instead would stretch the axes down to
        // zero for throws that all lie far from it.
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
      }
    }
  auto* x = new QValueAxis;
  auto* y = new QValueAxis;
  // The axis titles name a unit only when a single outcome is plotted, as several may be in
  // different units.
  const QString unit =
      keys.size() == 1 ? QStringLiteral(" (") + Text(OutcomeUnit(keys[0], FitPage.UnitsIndex)) +
                             QLatin1Char(')')
                       : QString();
  x->setTitleText(QStringLiteral("Measured") + unit);
  y->setTitleText(QStringLiteral("Predicted") + unit);
  // Axes and series must belong to the chart before attachAxis can join them, hence the order here
  // and for each series below.
  Chart->addAxis(x, Qt::AlignBottom);
  Chart->addAxis(y, Qt::AlignLeft);
  auto* diagonal = new QLineSeries;
  diagonal->setName(QStringLiteral("predicted = measured"));
  // Both ends lie on predicted = measured, so a point's vertical distance from this line is its
  // residual.
  diagonal->append(static_cast<double>(lo), static_cast<double>(lo));
  diagonal->append(static_cast<double>(hi), static_cast<double>(hi));
  Chart->addSeries(diagonal);
  diagonal->attachAxis(x);
  diagonal->attachAxis(y);
  for (const QString& key : keys) {
    auto* points = new QScatterSeries;
    points->setName(key);
    points->setMarkerSize(9);
    for (const TThrowFit& t : c.Throws)
      for (const TOutcomeFit& o : t.Outcomes)
        if (Text(o.Key) == key)
          points->append(static_cast<double>(o.Measured), static_cast<double>(o.Predicted));
    Chart->addSeries(points);
    points->attachAxis(x);
    points->attachAxis(y);
  }
  // Five percent of the span on each side: values from 20 to 60 give axes from 18 to 62. The lower
  // bound keeps the range from being empty when all values are equal.
  const double margin = std::max(1e-9, static_cast<double>(hi - lo) * 0.05);
  x->setRange(static_cast<double>(lo) - margin, static_cast<double>(hi) + margin);
  y->setRange(static_cast<double>(lo) - margin, static_cast<double>(hi) + margin);
  Chart->setTitle(QStringLiteral("Measured against predicted"));
  TickNewAxes(Chart);
}

void TMeasuredThrowsWindow::Forget() {
  // A fit of other throws or other quantities is no answer any more.
  if (Last) ApplyBtn->setEnabled(false);
  // Last stays, so PredictNext can still answer from the latest fit after an edit; only the text
  // shown for it goes.
  PredictionText->clear();
}

void TMeasuredThrowsWindow::ApplyFit() {
  if (!Last || !ApplyBtn->isEnabled()) return;
  const TSetupData now = Page();
  if (now.Entries != FitPage.Entries || now.Spins != FitPage.Spins ||
      now.SpringDrive != FitPage.SpringDrive || now.UnitsIndex != FitPage.UnitsIndex) {
    ApplyBtn->setEnabled(false);
    FitText->setText(FitText->text() +
                     QStringLiteral("\nThe catapult has changed since the fit: fit again to "
                                    "apply."));
    return;
  }
  ApplyBtn->setEnabled(false);
  for (const TFittedValue& v : Last->Fit)
    if (v.Determined) Apply(*EntryNamed(Text(v.Key.Name())), v.Value);
  emit FitApplied();
}

// " ± 0.88": the fit's uncertainty and the throw's own scatter together.
QString TMeasuredThrowsWindow::Uncertainty(const TPrediction& p) const {
  const std::optional<long double> together = p.Together();
  return together ? QStringLiteral(" \u00b1 ") + Figure(*together, 2) : QString();
}

// " (the fit ± 0.31, throw to throw ± 0.82)".
QString TMeasuredThrowsWindow::UncertaintyParts(const TPrediction& p) const {
  QStringList parts;
  if (p.Sigma) parts << QStringLiteral("the fit \u00b1 ") + Figure(*p.Sigma, 2);
  if (p.Scatter) parts << QStringLiteral("throw to throw \u00b1 ") + Figure(*p.Scatter, 2);
  return parts.isEmpty() ? QString() : QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void TMeasuredThrowsWindow::PredictNext() {
  if (!Last || !FitBase) return;
  std::vector<TKeyOverride> settings;
  for (int c = 0; c < NextThrow->columnCount(); ++c) {
    const QString cell = CellText(NextThrow, 0, c);
    if (cell.isEmpty()) continue;
    const std::string text = cell.toStdString();
    std::optional<long double> value = ParseFloat(text, '.');
    if (!value) value = ParseFloat(text, Separator);
    const QString name = NextThrow->horizontalHeaderItem(c)->data(Qt::UserRole).toString();
    if (!value) {
      PredictionText->setText(QStringLiteral("Next throw, ") + Caption(name, FitPage.UnitsIndex) +
                              QStringLiteral(": '") + cell + QStringLiteral("' is not a number."));
      return;
    }
    const std::string n = name.toStdString();
    const size_t slash = n.find('/');
    settings.push_back({{n.substr(0, slash), n.substr(slash + 1)}, *value});
  }
  QStringList lines;
  for (const QString& key : Columns()) {
    if (EntryNamed(key) || key.endsWith(kSdSuffix)) continue;
    std::optional<TPrediction> p;
    try {
      p = Predict(*FitBase, *Last, settings, key.toStdString(),
                  StudyThrower(ThrowKind(), {}));
    } catch (const std::exception& e) {
      PredictionText->setText(Text(e.what()) + QLatin1Char('.'));
      return;
    }
    const QString unit = Text(OutcomeUnit(key, FitPage.UnitsIndex));
    if (!p) lines << key + QStringLiteral(": the throw has none (it does not land)");
    else
      lines << key + QStringLiteral(" ") + Figure(p->Value, 6) + Uncertainty(*p) +
                   QStringLiteral(" ") + unit + UncertaintyParts(*p);
  }
  PredictionText->setText(QStringLiteral("Predicted: ") + lines.join(QStringLiteral(", ")));
}

std::string TMeasuredThrowsWindow::ThrowsCsv() const {
  return MeasuredThrowsCsv(ReadMeasuredThrows(TableCsv(), Separator, kTableHeaderRow));
}

void TMeasuredThrowsWindow::TakeThrowsCsv(const std::string& csv) {
  const std::vector<TMeasuredThrow> throws = ReadMeasuredThrows(csv, '.');
  if (throws.empty()) {
    Table->clearContents();
  } else {
    ShowThrows(throws, {});
  }
  Forget();
}
