#include "DesignDialog.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <optional>

#include "FloatText.h"

namespace {

QString Shown(long double value, char separator) {
  return QString::fromStdString(velmora::FormatFloat(value, separator));
}

}  // namespace

TDesignDialog::TDesignDialog(
    std::function<velmora::TSetupData()> page,
    std::function<void(const velmora::TDesignQuantity&, long double)> apply, char separator,
    QWidget* parent)
    : QDialog(parent), Page(std::move(page)), Apply(std::move(apply)), Separator(separator) {
  setObjectName(QStringLiteral("DesignDialog"));
  setWindowTitle(QStringLiteral("Design a catapult"));
  setModal(false);
  QuantityBox = new QComboBox(this);
  for (const velmora::TDesignQuantity& q : velmora::DesignQuantities())
    QuantityBox->addItem(QString::fromStdString(velmora::QuantityName(q)));
  QuantityBox->setCurrentIndex(static_cast<int>(velmora::TEntry::FinalAngle));
  GoalBox = new QComboBox(this);
  GoalBox->addItems({QStringLiteral("The furthest throw"), QStringLiteral("The highest throw"),
                     QStringLiteral("A target range")});
  ThrowBox = new QComboBox(this);
  ThrowBox->addItems({QStringLiteral("Converged: the model's own answer"),
                      QStringLiteral("As animated: at the Setup page's rates")});
  FromEdit = new QLineEdit(this);
  ToEdit = new QLineEdit(this);
  TargetEdit = new QLineEdit(this);
  TargetEdit->setEnabled(false);
  SearchBtn = new QPushButton(QStringLiteral("Search"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setEnabled(false);
  ApplyBtn = new QPushButton(QStringLiteral("Apply"), this);
  ApplyBtn->setEnabled(false);
  auto* closeBtn = new QPushButton(QStringLiteral("Close"), this);
  Progress = new QProgressBar(this);
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Answer = new QLabel(this);
  Answer->setWordWrap(true);
  Chart = new QChart;
  Chart->legend()->hide();
  auto* view = new QChartView(Chart, this);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(420, 260);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Quantity"), QuantityBox);
  auto* range = new QHBoxLayout;
  range->addWidget(FromEdit);
  range->addWidget(new QLabel(QStringLiteral("to"), this));
  range->addWidget(ToEdit);
  form->addRow(QStringLiteral("Range"), range);
  form->addRow(QStringLiteral("Goal"), GoalBox);
  form->addRow(QStringLiteral("Target range"), TargetEdit);
  form->addRow(QStringLiteral("Throws"), ThrowBox);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SearchBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();
  buttons->addWidget(ApplyBtn);
  buttons->addWidget(closeBtn);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(form);
  whole->addWidget(Progress);
  whole->addWidget(view, 1);
  whole->addWidget(Answer);
  whole->addLayout(buttons);

  connect(QuantityBox, &QComboBox::currentIndexChanged, this, &TDesignDialog::QuantityChosen);
  connect(GoalBox, &QComboBox::currentIndexChanged, this, [this](int goal) {
    TargetEdit->setEnabled(goal == static_cast<int>(velmora::TDesignGoal::TargetRange));
  });
  connect(SearchBtn, &QPushButton::clicked, this, &TDesignDialog::Search);
  connect(CancelBtn, &QPushButton::clicked, this, &TDesignDialog::CancelSearch);
  connect(ApplyBtn, &QPushButton::clicked, this, [this] {
    if (Last && Last->Best) Apply(Searched, Last->Best->Value);
  });
  connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
  QuantityChosen();
}

TDesignDialog::~TDesignDialog() {
  CancelSearch();
  Join();
}

void TDesignDialog::Join() {
  if (Worker.joinable()) Worker.join();
}

// A range about the quantity's value on the page to start from.
void TDesignDialog::QuantityChosen() {
  const velmora::TSetupData page = Page();
  const velmora::TDesignQuantity q = velmora::DesignQuantities()[QuantityBox->currentIndex()];
  const long double value = velmora::QuantityValue(page, q);
  const long double lo = q.IsSpin ? 1 : (value > 0 ? value / 2 : value * 2 - 1);
  const long double hi = q.IsSpin ? value * 2 : (value > 0 ? value * 2 : value / 2 + 1);
  FromEdit->setText(Shown(lo, Separator));
  ToEdit->setText(Shown(hi, Separator));
}

std::optional<long double> TDesignDialog::Number(const QLineEdit* edit) const {
  return velmora::ReadFieldText(edit->text().toStdString(), Separator);
}

void TDesignDialog::Search() {
  if (Searching()) return;
  const std::optional<long double> from = Number(FromEdit), to = Number(ToEdit);
  const auto goal = static_cast<velmora::TDesignGoal>(GoalBox->currentIndex());
  const std::optional<long double> target = Number(TargetEdit);
  if (!from || !to || *from == *to || (goal == velmora::TDesignGoal::TargetRange && !target)) {
    Answer->setText(
        QStringLiteral("Give the range as two different numbers, and a target range "
                       "for that goal."));
    return;
  }
  Join();
  velmora::TDesignRequest request;
  request.Page = StartPage = Page();
  request.Quantity = Searched = velmora::DesignQuantities()[QuantityBox->currentIndex()];
  request.From = *from;
  request.To = *to;
  request.Goal = goal;
  request.Target = target.value_or(0);
  request.Points = SweepPoints;
  request.Kind = ThrowBox->currentIndex() == 0 ? velmora::TThrowKind::Converged
                                               : velmora::TThrowKind::Specified;
  Last.reset();
  ApplyBtn->setEnabled(false);
  SearchBtn->setEnabled(false);
  CancelBtn->setEnabled(true);
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Answer->setText(QStringLiteral("Searching\u2026"));
  Finished = false;
  Stop = std::make_shared<std::atomic<bool>>(false);
  // The worker reaches the dialog only through queued calls, which Qt drops
  // once the dialog is gone; the destructor stops and joins it first.
  Worker = std::thread([this, request, stop = Stop] {
    velmora::TDesignResult result = velmora::SearchDesign(request, [&](int done, int total) {
      QMetaObject::invokeMethod(
          this,
          [this, done, total] {
            Progress->setRange(0, total);
            Progress->setValue(done);
          },
          Qt::QueuedConnection);
      return !stop->load();
    });
    QMetaObject::invokeMethod(
        this, [this, result] { Show(result); }, Qt::QueuedConnection);
  });
}

void TDesignDialog::CancelSearch() {
  if (Stop) Stop->store(true);
}

void TDesignDialog::Show(const velmora::TDesignResult& result) {
  Join();
  Finished = true;
  Last = result;
  SearchBtn->setEnabled(true);
  CancelBtn->setEnabled(false);

  Chart->removeAllSeries();
  for (QAbstractAxis* axis : Chart->axes()) {
    Chart->removeAxis(axis);
    delete axis;
  }
  const QString goal = GoalBox->currentText();
  auto* x = new QValueAxis;
  x->setTitleText(QString::fromStdString(velmora::QuantityName(Searched)));
  auto* y = new QValueAxis;
  y->setTitleText(QString::fromStdString(
      velmora::GoalKey(static_cast<velmora::TDesignGoal>(GoalBox->currentIndex()))));
  Chart->addAxis(x, Qt::AlignBottom);
  Chart->addAxis(y, Qt::AlignLeft);
  auto* sweep = new QLineSeries;
  sweep->setName(QStringLiteral("sweep"));
  for (const velmora::TDesignPoint& p : result.Sweep)
    if (p.Goal) sweep->append(static_cast<double>(p.Value), static_cast<double>(*p.Goal));
  Chart->addSeries(sweep);
  sweep->attachAxis(x);
  sweep->attachAxis(y);
  if (result.Best && result.Best->Goal) {
    auto* best = new QScatterSeries;
    best->setName(QStringLiteral("best"));
    best->setColor(Qt::red);
    best->setMarkerSize(11);
    best->append(static_cast<double>(result.Best->Value), static_cast<double>(*result.Best->Goal));
    Chart->addSeries(best);
    best->attachAxis(x);
    best->attachAxis(y);
  }
  if (!result.Sweep.empty()) {
    const auto [lo, hi] = std::minmax(result.Sweep.front().Value, result.Sweep.back().Value);
    x->setRange(static_cast<double>(lo), static_cast<double>(hi));
  }
  // The goal's axis holds every point and the best with room about them, so
  // the mark of the best is never cut off at the edge.
  std::optional<double> low, high;
  auto take = [&](double v) {
    low = low ? std::min(*low, v) : v;
    high = high ? std::max(*high, v) : v;
  };
  for (const QPointF& p : sweep->points()) take(p.y());
  if (result.Best && result.Best->Goal) take(static_cast<double>(*result.Best->Goal));
  if (low && high) {
    const double margin =
        *high > *low ? (*high - *low) * 0.08 : std::max(1.0, std::fabs(*high)) * 0.08;
    y->setRange(*low - margin, *high + margin);
  }
  Chart->setTitle(goal + QStringLiteral(" against ") + x->titleText());

  if (result.Cancelled) {
    Answer->setText(QStringLiteral("Cancelled."));
  } else if (result.Best) {
    const QString value = Shown(result.Best->Value, Separator);
    const QString reached =
        result.Best->Goal ? Shown(*result.Best->Goal, Separator) : QStringLiteral("-");
    Answer->setText(QStringLiteral("Best: %1 = %2 (%3 %4)")
                        .arg(x->titleText(), value, y->titleText(), reached));
    ApplyBtn->setEnabled(true);
  } else {
    Answer->setText(QString::fromStdString(result.Note) + QLatin1Char('.'));
  }
  emit SearchFinished();
}
