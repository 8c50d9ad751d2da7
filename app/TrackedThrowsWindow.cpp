#include "TrackedThrowsWindow.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <charconv>

#include "FloatText.h"
#include "PlotTicks.h"
#include "ThrowSummary.h"
#include "TrackedPath.h"
#include "Units.h"
#include "WholeFile.h"

namespace {

using namespace velmora;

QString Text(const std::string& s) { return QString::fromStdString(s); }

const char* const kUnits[] = {"m", "cm", "mm", "ft", "in"};
const QStringList kColumns = {QStringLiteral("Track"),         QStringLiteral("Points"),
                              QStringLiteral("Release speed"), QStringLiteral("Release angle (deg)"),
                              QStringLiteral("Drag (1/sec)"),  QStringLiteral("Apex height"),
                              QStringLiteral("Off the flight (RMS)")};

}  // namespace

TTrackedThrowsWindow::TTrackedThrowsWindow(
    IPrompts& prompts, std::function<TSetupData()> page,
    std::function<void(const std::vector<TMeasuredThrow>&)> add, char separator, QWidget* parent)
    : QWidget(parent, Qt::Window),
      Prompts(prompts),
      Page(std::move(page)),
      Add(std::move(add)),
      Separator(separator) {
  setWindowTitle(QStringLiteral("Tracked throws"));
  const QString length = Text(std::string(UnitNames(Page().UnitsIndex).LengthUnit));
  UnitBox = new QComboBox(this);
  UnitBox->addItem(QStringLiteral("As its header says, else ") + length, QString());
  for (const char* unit : kUnits) UnitBox->addItem(QString::fromLatin1(unit), QString::fromLatin1(unit));
  OriginX = new QLineEdit(QStringLiteral("0"), this);
  OriginY = new QLineEdit(QStringLiteral("0"), this);
  OriginAtRelease = new QCheckBox(QStringLiteral("The origin is the release point"), this);
  Tilt = new QLineEdit(QStringLiteral("0"), this);
  FrameRate = new QLineEdit(this);
  FrameRate->setPlaceholderText(QStringLiteral("only for a file without times"));
  DragBox = new QComboBox(this);
  DragBox->addItems({QStringLiteral("Fitted where the path is long enough"),
                     QStringLiteral("Fitted"), QStringLiteral("The Setup page's")});
  OpenBtn = new QPushButton(QStringLiteral("Open tracked path..."), this);
  AddBtn = new QPushButton(QStringLiteral("Add to measured throws"), this);
  AddBtn->setEnabled(false);
  Status = new QLabel(QStringLiteral("Open a video tool's data export (t, x, y), a sensor app's "
                                     "CSV or a CSV of t, x, y. Say first what the file does not: "
                                     "its unit, where its origin lies from the pivot, the "
                                     "camera's tilt."),
                      this);
  Status->setWordWrap(true);
  TrackTable = new QTableWidget(0, kColumns.size(), this);
  TrackTable->setHorizontalHeaderLabels(kColumns);
  TrackTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  TrackTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TrackTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  Chart = new QChart;
  KeepTicksNice(Chart);
  auto* view = new QChartView(Chart, this);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(420, 280);

  auto* origin = new QHBoxLayout;
  origin->addWidget(new QLabel(QStringLiteral("X"), this));
  origin->addWidget(OriginX);
  origin->addWidget(new QLabel(QStringLiteral("Y"), this));
  origin->addWidget(OriginY);
  origin->addWidget(new QLabel(length + QStringLiteral(", y up"), this));
  auto* frame = new QFormLayout;
  frame->addRow(QStringLiteral("The file's unit"), UnitBox);
  frame->addRow(QStringLiteral("Its origin from the pivot"), origin);
  frame->addRow(QString(), OriginAtRelease);
  frame->addRow(QStringLiteral("Camera tilt (deg)"), Tilt);
  frame->addRow(QStringLiteral("Frames per second"), FrameRate);
  frame->addRow(QStringLiteral("Drag"), DragBox);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OpenBtn);
  buttons->addStretch();
  buttons->addWidget(AddBtn);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(frame);
  whole->addLayout(buttons);
  whole->addWidget(Status);
  whole->addWidget(TrackTable, 1);
  whole->addWidget(view, 2);

  PathDialog.Title = QStringLiteral("Open tracked path");
  PathDialog.Filters = {{QStringLiteral("Tracked paths (*.txt *.csv *.tsv)"),
                         QStringLiteral("*.txt *.csv *.tsv")},
                        {QStringLiteral("All files (*)"), QStringLiteral("*")}};
  connect(OpenBtn, &QPushButton::clicked, this, &TTrackedThrowsWindow::OpenFile);
  connect(AddBtn, &QPushButton::clicked, this, &TTrackedThrowsWindow::AddToMeasured);
  connect(TrackTable, &QTableWidget::currentCellChanged, this,
          [this](int row) { Plot(row); });
  resize(900, 680);
}

QString TTrackedThrowsWindow::Figure(long double value, int digits) const {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                 std::chars_format::general, digits);
  QString figure = QString::fromLatin1(text, static_cast<int>(end.ptr - text));
  if (Separator != '.') figure.replace(QLatin1Char('.'), QLatin1Char(Separator));
  return figure;
}

std::optional<long double> TTrackedThrowsWindow::Number(QLineEdit* field, const QString& caption,
                                                        bool optional) {
  const QString text = field->text().trimmed();
  if (optional && text.isEmpty()) return 0;
  if (const auto n = ParseFloat(text.toStdString(), Separator)) return n;
  Prompts.ShowError(caption + QStringLiteral(": '") + text + QStringLiteral("' is no number."));
  return std::nullopt;
}

std::optional<TTrackFrame> TTrackedThrowsWindow::Frame() {
  TTrackFrame frame;
  frame.CatapultUnitMetres = 1 / UnitFactors(0, Page().UnitsIndex).Length;
  if (const QString unit = UnitBox->currentData().toString(); !unit.isEmpty())
    frame.FileUnitMetres = LengthUnitMetres(unit.toStdString());
  const auto x = Number(OriginX, QStringLiteral("The origin's X"), false);
  if (!x) return std::nullopt;
  const auto y = Number(OriginY, QStringLiteral("The origin's Y"), false);
  if (!y) return std::nullopt;
  const auto tilt = Number(Tilt, QStringLiteral("The camera's tilt"), false);
  if (!tilt) return std::nullopt;
  const auto fps = Number(FrameRate, QStringLiteral("The frames per second"), true);
  if (!fps) return std::nullopt;
  if (*fps < 0) {
    Prompts.ShowError(QStringLiteral("The frames per second are a number above 0."));
    return std::nullopt;
  }
  frame.OriginX = *x, frame.OriginY = *y, frame.TiltDeg = *tilt;
  if (*fps > 0) frame.FrameRate = *fps;
  return frame;
}

void TTrackedThrowsWindow::OpenFile() {
  const std::optional<QString> path = Prompts.ChooseFileToOpen(PathDialog);
  if (!path) return;
  PathDialog.InitialDir = QFileInfo(*path).absolutePath();
  Open(*path);
}

bool TTrackedThrowsWindow::Open(const QString& path) {
  const std::optional<TTrackFrame> frame = Frame();
  if (!frame) return false;
  const TFileText file = ReadFileText(path.toStdString());
  if (file.Status != TFileText::TStatus::Read) {
    Prompts.ShowError(QStringLiteral("Unable to read ") + path + QLatin1Char('.'));
    return false;
  }
  TSetupDataInputs page(Page());
  std::vector<TTrack> read;
  try {
    for (TTrackedPath& p : ReadTrackedPaths(file.Text, *frame)) {
      const std::optional<bool> fitDrag =
          DragBox->currentIndex() == 0 ? std::nullopt : std::optional(DragBox->currentIndex() == 1);
      const TReleaseAt at = OriginAtRelease->isChecked() ? TReleaseAt::Origin : TReleaseAt::BeamReach;
      const TPathFit fit = FitPath(p, FitOptionsFor(page, at, fitDrag, p));
      read.push_back({path, std::move(p), fit});
    }
  } catch (const std::invalid_argument& e) {
    Prompts.ShowError(path + QStringLiteral(": ") + Text(e.what()) + QLatin1Char('.'));
    return false;
  }
  for (TTrack& t : read) {
    Listed.push_back(std::move(t));
    List(Listed.back());
  }
  TrackTable->selectRow(TrackTable->rowCount() - 1);
  AddBtn->setEnabled(true);
  Status->setText(QStringLiteral("Each path's release is fitted to its points; the drag with it "
                                 "where the path is long enough. Set the settings each was "
                                 "thrown at in the measured throws' table once added."));
  return true;
}

void TTrackedThrowsWindow::List(const TTrack& track) {
  const int32_t units = Page().UnitsIndex;
  const QString length = Text(UnitText(TUnitKind::Length, units));
  auto withError = [this](const TFittedNumber& n, const QString& unit) {
    QString text = Figure(n.Value, 6);
    if (n.Sigma) text += QStringLiteral(" \u00b1 ") + Figure(*n.Sigma, 2);
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
  };
  const TPathFit& f = track.Fit;
  QString points = QString::number(f.Points);
  if (f.Duplicates > 0) points += QStringLiteral(" (%1 repeated frames dropped)").arg(f.Duplicates);
  const QStringList cells = {
      Text(f.Name) + QStringLiteral(" (") + QFileInfo(track.File).fileName() + QLatin1Char(')'),
      points,
      withError(f.ReleaseSpeed, Text(UnitText(TUnitKind::Speed, units))),
      withError(f.ReleaseAngleDeg, QString()),
      withError(f.Drag, QString()) + (f.DragFitted ? QString() : QStringLiteral(" (held)")),
      f.ApexHeight ? withError(*f.ApexHeight, length) : QStringLiteral("not filmed"),
      Figure(f.Rms, 2) + QLatin1Char(' ') + length};
  const int row = TrackTable->rowCount();
  TrackTable->setRowCount(row + 1);
  for (int c = 0; c < cells.size(); ++c) TrackTable->setItem(row, c, new QTableWidgetItem(cells[c]));
}

void TTrackedThrowsWindow::Plot(int row) {
  Chart->removeAllSeries();
  // A chart hands a removed axis back to its caller, to delete.
  for (QAbstractAxis* axis : Chart->axes()) {
    Chart->removeAxis(axis);
    delete axis;
  }
  if (row < 0 || row >= static_cast<int>(Listed.size())) return;
  const TTrack& t = Listed[static_cast<size_t>(row)];
  auto* points = new QScatterSeries;
  points->setName(QStringLiteral("Tracked"));
  points->setMarkerSize(6);
  for (const TTrackPoint& p : t.Path.Points) points->append(double(p.X), double(p.Y));
  auto* fitted = new QLineSeries;
  fitted->setName(QStringLiteral("Fitted flight"));
  for (const TTrackPoint& p : t.Fit.Fitted) fitted->append(double(p.X), double(p.Y));
  Chart->addSeries(points);
  Chart->addSeries(fitted);
  const QString length = Text(UnitText(TUnitKind::Length, Page().UnitsIndex));
  auto* x = new QValueAxis;
  x->setTitleText(QStringLiteral("Distance from the pivot (") + length + QLatin1Char(')'));
  auto* y = new QValueAxis;
  y->setTitleText(QStringLiteral("Height over the pivot (") + length + QLatin1Char(')'));
  Chart->addAxis(x, Qt::AlignBottom);
  Chart->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* s : Chart->series()) s->attachAxis(x), s->attachAxis(y);
  double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
  for (const TTrackPoint& p : t.Path.Points) {
    xMin = std::min(xMin, double(p.X)), xMax = std::max(xMax, double(p.X));
    yMin = std::min(yMin, double(p.Y)), yMax = std::max(yMax, double(p.Y));
  }
  x->setRange(xMin, xMax);
  y->setRange(yMin, yMax);
  Chart->setTitle(Text(t.Fit.Name) + QStringLiteral(": ") + QString::number(t.Fit.Points) +
                  QStringLiteral(" points, ") + Figure(t.Fit.Rms, 2) + QLatin1Char(' ') + length +
                  QStringLiteral(" RMS off the fitted flight"));
}

void TTrackedThrowsWindow::AddToMeasured() {
  std::vector<TMeasuredThrow> throws;
  for (const TTrack& t : Listed) throws.push_back(MeasuredThrowOf(t.Fit, {}, 0));
  if (throws.empty()) return;
  Add(throws);
  Status->setText(QStringLiteral("%1 tracked throws added to the measured throws.").arg(throws.size()));
}
