#include "DriveDialog.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <numbers>
#include <stdexcept>

#include "CurveTable.h"
#include "DecimalSeparator.h"
#include "Drives.h"
#include "FloatText.h"
#include "Units.h"
#include "WholeFile.h"

namespace {

using velmora::TDriveField;
using velmora::TDriveKind;
using velmora::TEntry;
using velmora::TQuantity;

constexpr int kNumberFields = 7;  // FixedX .. Mass, in the order of TDriveField
constexpr int kTableRows = 40;

QString Text(const std::string& s) { return QString::fromStdString(s); }

QString UnitOf(TQuantity quantity, int32_t units) {
  switch (quantity) {
    case TQuantity::Length: return Text(velmora::EntryUnitText(TEntry::BeamLength, units));
    case TQuantity::Mass: return Text(velmora::EntryUnitText(TEntry::ProjectileMass, units));
    case TQuantity::Force: return Text(velmora::EntryUnitText(TEntry::Force, units));
    case TQuantity::Torque:
      return UnitOf(TQuantity::Force, units) + QLatin1Char(' ') + UnitOf(TQuantity::Length, units);
    case TQuantity::Angle: break;
  }
  return QStringLiteral("deg");
}

QString FieldUnit(TDriveField field, int32_t units) {
  if (field == TDriveField::SpringK) return Text(velmora::EntryUnitText(TEntry::SpringK, units));
  return UnitOf(velmora::DriveFieldRow(field).Quantity, units);
}

bool Reads(TDriveKind kind, TDriveField field) {
  const auto fields = velmora::DriveRow(kind).Fields;
  return std::ranges::find(fields, field) != fields.end();
}

QString Number(long double value) {
  return Text(velmora::FormatFloat(value, DecimalSeparator()));
}

// An energy as a reader reads it: four significant figures.
QString Rounded(long double value) {
  return QString::number(static_cast<double>(value), 'g', 4)
      .replace(QLatin1Char('.'), QLatin1Char(DecimalSeparator()));
}

}  // namespace

TDriveDialog::TDriveDialog(IPrompts& prompts, TUse use, QWidget* parent)
    : QDialog(parent), Prompts(prompts), Use(std::move(use)) {
  setObjectName(QStringLiteral("DriveDialog"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QWidget(this);
  BuildFields(top);
  layout->addWidget(top);

  auto* curveRow = new QHBoxLayout;
  auto* tableSide = new QVBoxLayout;
  CurveTable = new QTableWidget(kTableRows, 3, this);
  CurveTable->setObjectName(QStringLiteral("CurveTable"));
  CurveTable->setToolTip(QStringLiteral(
      "The measured curve, a point a row; paste a range copied from a spreadsheet (Ctrl+V)"));
  CurveTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  tableSide->addWidget(CurveTable);
  auto* buttons = new QHBoxLayout;
  PasteBtn = new QPushButton(QStringLiteral("Paste"), this);
  PasteBtn->setToolTip(QStringLiteral("The table from a range copied from a spreadsheet"));
  CsvBtn = new QPushButton(QStringLiteral("Import CSV\u2026"), this);
  CsvBtn->setToolTip(QStringLiteral(
      "The table from a CSV file: extension,force[,unload_force], under a header with units"));
  buttons->addWidget(PasteBtn);
  buttons->addWidget(CsvBtn);
  tableSide->addLayout(buttons);
  curveRow->addLayout(tableSide, 1);

  auto* plotSide = new QVBoxLayout;
  CurvePlot = new QChartView(new QChart, this);
  CurvePlot->setMinimumSize(360, 260);
  plotSide->addWidget(CurvePlot);
  EnergyNote = new QLabel(this);
  EnergyNote->setObjectName(QStringLiteral("EnergyNote"));
  EnergyNote->setWordWrap(true);
  plotSide->addWidget(EnergyNote);
  curveRow->addLayout(plotSide, 1);
  layout->addLayout(curveRow);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OkBtn = box->button(QDialogButtonBox::Ok);
  RemoveBtn = box->addButton(QStringLiteral("Remove"), QDialogButtonBox::DestructiveRole);
  RemoveBtn->setToolTip(QStringLiteral("Take this drive out of the catapult"));
  layout->addWidget(box);

  connect(KindBox, &QComboBox::currentIndexChanged, this, [this] { ShowKind(); });
  connect(PasteBtn, &QPushButton::clicked, this,
          [this] { PasteTable(QApplication::clipboard()->text()); });
  auto* paste = new QShortcut(QKeySequence::Paste, CurveTable);
  paste->setContext(Qt::WidgetWithChildrenShortcut);
  connect(paste, &QShortcut::activated, this,
          [this] { PasteTable(QApplication::clipboard()->text()); });
  connect(CsvBtn, &QPushButton::clicked, this, [this] { ImportCsv(); });
  connect(CurveTable, &QTableWidget::cellChanged, this, [this] { Plot(); });
  connect(OkBtn, &QPushButton::clicked, this, [this] { Accept(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(RemoveBtn, &QPushButton::clicked, this, [this] {
    Use(std::nullopt);
    accept();
  });
}

void TDriveDialog::BuildFields(QWidget* box) {
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("Kind"), box), 0, 0);
  KindBox = new QComboBox(box);
  KindBox->setObjectName(QStringLiteral("KindBox"));
  // Items in the order of TDriveKind.
  for (int kind = 0; kind < velmora::kDriveKindCount; ++kind)
    KindBox->addItem(Text(std::string(velmora::DriveRow(static_cast<TDriveKind>(kind)).PageName)));
  grid->addWidget(KindBox, 0, 1, 1, 3);
  for (int i = 0; i < kNumberFields; ++i) {
    const auto field = static_cast<TDriveField>(i);
    Labels[i] = new QLabel(box);
    Fields[i] = new QLineEdit(box);
    Fields[i]->setObjectName(Text(std::string(velmora::DriveFieldRow(field).Name)));
    grid->addWidget(Labels[i], 1 + i / 2, (i % 2) * 2);
    grid->addWidget(Fields[i], 1 + i / 2, (i % 2) * 2 + 1);
  }
}

QLineEdit* TDriveDialog::Field(TDriveField field) const { return Fields[static_cast<int>(field)]; }

TDriveKind TDriveDialog::Kind() const { return static_cast<TDriveKind>(KindBox->currentIndex()); }

void TDriveDialog::Edit(const velmora::TAddedDrive& drive, int32_t number, int32_t unitsIndex) {
  Units = unitsIndex;
  setWindowTitle(QStringLiteral("Drive %1").arg(number));
  KindBox->setCurrentIndex(static_cast<int>(drive.Kind));
  velmora::TAddedDrive shown = drive;
  for (int i = 0; i < kNumberFields; ++i)
    Fields[i]->setText(Number(velmora::FieldValue(shown, static_cast<TDriveField>(i))));
  FillTable(drive.Curve.PointList(), drive.Unloading.PointList());
  ShowKind();
}

// Only the values the kind reads take input; the table's heads name its axes.
void TDriveDialog::ShowKind() {
  const TDriveKind kind = Kind();
  const velmora::TDriveRow& row = velmora::DriveRow(kind);
  for (int i = 0; i < kNumberFields; ++i) {
    const auto field = static_cast<TDriveField>(i);
    const bool reads = Reads(kind, field);
    QString caption = Text(std::string(velmora::DriveFieldRow(field).Name));
    if (field == TDriveField::Mass && kind == TDriveKind::Elastic) caption = QStringLiteral("Band mass");
    Labels[i]->setText(caption + QStringLiteral(" (") + FieldUnit(field, Units) + QLatin1Char(')'));
    Labels[i]->setEnabled(reads);
    Fields[i]->setEnabled(reads);
  }
  const bool band = kind == TDriveKind::Elastic;
  const QString x = band ? QStringLiteral("Extension") : QStringLiteral("Beam angle");
  const QString y = band ? QStringLiteral("Force") : QStringLiteral("Torque");
  CurveTable->setHorizontalHeaderLabels(
      {x + QStringLiteral(" (") + UnitOf(row.CurveX, Units) + QLatin1Char(')'),
       y + QStringLiteral(" (") + UnitOf(row.CurveY, Units) + QLatin1Char(')'),
       QStringLiteral("Unloading (") + UnitOf(row.CurveY, Units) + QLatin1Char(')')});
  CurveTable->setColumnHidden(2, !band);
  for (QWidget* w : std::initializer_list<QWidget*>{CurveTable, PasteBtn, CsvBtn, CurvePlot})
    w->setEnabled(row.Curved);
  Plot();
}

void TDriveDialog::FillTable(const std::vector<velmora::TMeasuredPoint>& loading,
                             const std::vector<velmora::TMeasuredPoint>& unloading) {
  const QSignalBlocker quiet(CurveTable);
  CurveTable->clearContents();
  CurveTable->setRowCount(std::max<int>(kTableRows, static_cast<int>(loading.size()) + 10));
  for (size_t r = 0; r < loading.size(); ++r) {
    const int row = static_cast<int>(r);
    CurveTable->setItem(row, 0, new QTableWidgetItem(Number(loading[r].X)));
    CurveTable->setItem(row, 1, new QTableWidgetItem(Number(loading[r].Y)));
    if (r < unloading.size())
      CurveTable->setItem(row, 2, new QTableWidgetItem(Number(unloading[r].Y)));
  }
}

bool TDriveDialog::PasteTable(const QString& text) {
  try {
    const velmora::TCurveTable table = velmora::ReadCurveTable(text.toStdString());
    FillTable(table.Loading, table.Unloading);
    Plot();
    return true;
  } catch (const std::invalid_argument& e) {
    Prompts.ShowError(QStringLiteral("The curve was not pasted. ") + Text(e.what()) +
                      QLatin1Char('.'));
    return false;
  }
}

void TDriveDialog::ImportCsv() {
  const std::optional<QString> path = Prompts.ChooseFileToOpen(
      {QStringLiteral("Import a measured curve"),
       {{QStringLiteral("CSV files (*.csv)"), QStringLiteral("*.csv")},
        {QStringLiteral("All files (*)"), QStringLiteral("*")}},
       QStringLiteral("csv"),
       QString()});
  if (!path) return;
  const velmora::TFileText file = velmora::ReadFileText(path->toStdString());
  if (file.Status != velmora::TFileText::TStatus::Read) {
    Prompts.ShowError(QStringLiteral("Unable to read ") + *path + QStringLiteral(": ") +
                      Text(velmora::WhyNotOpened(path->toStdString(), file)) + QLatin1Char('.'));
    return;
  }
  PasteTable(QString::fromStdString(file.Text));
}

namespace {
QString Cell(const QTableWidget& t, int row, int column) {
  const QTableWidgetItem* item = t.item(row, column);
  return item ? item->text().trimmed() : QString();
}
}  // namespace

// The table's cells as a pasted range would hold them, the unloading column
// only where any row has it.
velmora::TAddedDrive TDriveDialog::Drive() const {
  velmora::TAddedDrive drive;
  drive.Kind = Kind();
  for (int i = 0; i < kNumberFields; ++i) {
    const auto field = static_cast<TDriveField>(i);
    if (!Reads(drive.Kind, field)) continue;
    const auto value = velmora::ReadFieldText(Fields[i]->text().toStdString(), DecimalSeparator());
    if (!value)
      throw std::invalid_argument(Labels[i]->text().toStdString() + ": \"" +
                                  Fields[i]->text().toStdString() + "\" is not a number");
    velmora::FieldValue(drive, field) = *value;
  }
  if (!velmora::DriveRow(drive.Kind).Curved) return drive;
  const bool band = drive.Kind == TDriveKind::Elastic;
  bool unloading = false;
  for (int r = 0; r < CurveTable->rowCount() && band; ++r)
    unloading = unloading || !Cell(*CurveTable, r, 2).isEmpty();
  const int columns = unloading ? 3 : 2;
  QString text;
  for (int r = 0; r < CurveTable->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < columns; ++c) cells << Cell(*CurveTable, r, c);
    text += cells.join(QLatin1Char('\t')).trimmed().isEmpty() ? QString()
                                                               : cells.join(QLatin1Char('\t'));
    text += QLatin1Char('\n');
  }
  // Every row a line, so the reader names the row as the table shows it.
  const velmora::TCurveTable table = velmora::ReadCurveTable(text.toStdString(), false);
  drive.Curve = velmora::TCurve(table.Loading);
  if (!table.Unloading.empty()) drive.Unloading = velmora::TCurve(table.Unloading);
  return drive;
}

void TDriveDialog::Plot() {
  QChart* chart = CurvePlot->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  EnergyNote->clear();
  if (!velmora::DriveRow(Kind()).Curved) return;
  velmora::TAddedDrive drive;
  try {
    drive = Drive();
  } catch (const std::invalid_argument&) {
    EnergyNote->setText(QStringLiteral("The table holds no curve yet."));
    return;
  }
  const bool band = drive.Kind == TDriveKind::Elastic;
  auto series = [&](const velmora::TCurve& curve, const QString& name) {
    auto* line = new QLineSeries;
    line->setName(name);
    for (const velmora::TMeasuredPoint& p : curve.PointList()) line->append(p.X, p.Y);
    chart->addSeries(line);
  };
  series(drive.Curve, band ? QStringLiteral("Loading") : QStringLiteral("Torque"));
  if (!drive.Unloading.Empty()) series(drive.Unloading, QStringLiteral("Unloading"));
  chart->createDefaultAxes();
  const QString energy = UnitOf(TQuantity::Force, Units) + QLatin1Char(' ') +
                         UnitOf(TQuantity::Length, Units);
  const auto stored = [](const velmora::TCurve& c) { return c.Integral(c.FirstX(), c.LastX()); };
  if (band) {
    QString note = QStringLiteral("Stored at the last extension: %1 %2")
                       .arg(Rounded(stored(drive.Curve)), energy);
    if (!drive.Unloading.Empty())
      note += QStringLiteral("; given back unloading: %1 %2")
                  .arg(Rounded(stored(drive.Unloading)), energy);
    EnergyNote->setText(note);
  } else {
    // Degrees to radians: the work of the torque over the table's span.
    const long double work = stored(drive.Curve) / 180.0L * std::numbers::pi_v<long double>;
    EnergyNote->setText(
        QStringLiteral("Work over the table's angles: %1 %2").arg(Rounded(work), energy));
  }
  chart->axes(Qt::Horizontal).value(0)->setTitleText(CurveTable->horizontalHeaderItem(0)->text());
  chart->axes(Qt::Vertical).value(0)->setTitleText(CurveTable->horizontalHeaderItem(1)->text());
}

void TDriveDialog::Accept() {
  try {
    Use(Drive());
    accept();
  } catch (const std::invalid_argument& e) {
    Prompts.ShowError(QStringLiteral("The drive was not changed. ") + Text(e.what()) +
                      QLatin1Char('.'));
  }
}
