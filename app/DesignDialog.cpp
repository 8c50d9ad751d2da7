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
#include "ThrowSummary.h"

namespace {

QString Shown(long double value, char separator) {
  return QString::fromStdString(velmora::FormatFloat(value, separator));
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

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
  for (size_t i = 0; i < velmora::DesignQuantities().size(); ++i) QuantityBox->addItem(QString());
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
  TargetLabel = new QLabel(this);
  NameQuantities(Page().UnitsIndex);
  SearchBtn = new QPushButton(QStringLiteral("Search"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setEnabled(false);
  ApplyBtn = new QPushButton(QStringLiteral("Apply"), this);
  ApplyBtn->setEnabled(false);
  ChartBtn = new QPushButton(QStringLiteral("Setting chart\u2026"), this);
  ChartBtn->setToolTip(QStringLiteral("The settings that throw to each of many targets, for each "
                                      "of several values of another quantity (Ctrl+G)"));
  auto* closeBtn = new QPushButton(QStringLiteral("Close"), this);
  Progress = new QProgressBar(this);
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Answer = new QLabel(this);
  Answer->setObjectName(QStringLiteral("DesignAnswer"));
  Answer->setWordWrap(true);
  Answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Chart = new QChart;
  Chart->legend()->hide();
  ChartView = new QChartView(Chart, this);
  ChartView->setRenderHint(QPainter::Antialiasing);
  ChartView->setMinimumSize(420, 260);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Quantity"), QuantityBox);
  auto* interval = new QHBoxLayout;
  interval->addWidget(FromEdit);
  interval->addWidget(new QLabel(QStringLiteral("to"), this));
  interval->addWidget(ToEdit);
  form->addRow(QStringLiteral("From"), interval);
  form->addRow(QStringLiteral("Goal"), GoalBox);
  form->addRow(TargetLabel, TargetEdit);
  form->addRow(QStringLiteral("Throws"), ThrowBox);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SearchBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();
  buttons->addWidget(ChartBtn);
  buttons->addWidget(ApplyBtn);
  buttons->addWidget(closeBtn);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(form);
  whole->addWidget(Progress);
  whole->addWidget(ChartView, 1);
  whole->addWidget(Answer);
  whole->addLayout(buttons);

  connect(QuantityBox, &QComboBox::currentIndexChanged, this, &TDesignDialog::QuantityChosen);
  connect(GoalBox, &QComboBox::currentIndexChanged, this, [this](int goal) {
    TargetEdit->setEnabled(goal == static_cast<int>(velmora::TDesignGoal::TargetRange));
    Forget();
  });
  connect(ThrowBox, &QComboBox::currentIndexChanged, this, &TDesignDialog::Forget);
  for (QLineEdit* edit : {FromEdit, ToEdit, TargetEdit})
    connect(edit, &QLineEdit::textChanged, this, &TDesignDialog::Forget);
  connect(SearchBtn, &QPushButton::clicked, this, &TDesignDialog::Search);
  Runner = new TStudyRunner(this);
  Runner->Drive({{SearchBtn}, CancelBtn, Progress, [this](const QString& text) {
                   // A search whose question has changed since ends unsaid.
                   if (Asked == Question) Say(text);
                 }});
  connect(Runner, &TStudyRunner::Ended, this, &TDesignDialog::SearchFinished);
  connect(ApplyBtn, &QPushButton::clicked, this, &TDesignDialog::ApplyAnswer);
  connect(ChartBtn, &QPushButton::clicked, this, &TDesignDialog::ChartWanted);
  connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
  QuantityChosen();
}

TDesignDialog::~TDesignDialog() = default;

// The quantities and the target as the Setup page names them now, in its
// unit system.
void TDesignDialog::NameQuantities(int32_t units) {
  const std::vector<velmora::TDesignQuantity> all = velmora::DesignQuantities();
  // Changing an item's text keeps the selection and sends no currentIndexChanged, so renaming for
  // another unit system neither forgets an answer nor stops a search.
  for (size_t i = 0; i < all.size(); ++i)
    QuantityBox->setItemText(static_cast<int>(i), Text(velmora::QuantityName(all[i], units)));
  TargetLabel->setText(
        Text("Target range (" + velmora::UnitText(velmora::TUnitKind::Length, units) + ")"));
}

void TDesignDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const velmora::TSetupData page = Page();
  NameQuantities(page.UnitsIndex);
  // An answer for a catapult that has changed since is no answer.
  if (Last && page != StartPage) Forget();
}

// An interval about the quantity's value on the page to start from.
void TDesignDialog::QuantityChosen() {
  const velmora::TDesignQuantity q = velmora::DesignQuantities()[QuantityBox->currentIndex()];
  const velmora::TInterval interval =
      velmora::PlausibleInterval(q, velmora::QuantityValue(Page(), q));
  FromEdit->setText(Shown(interval.From, Separator));
  ToEdit->setText(Shown(interval.To, Separator));
  // Needed although setText leads to Forget too: when both texts come out the same as before,
  // textChanged does not fire.
  Forget();
}

void TDesignDialog::Forget() {
  ++Question;
  Runner->Cancel();
  Last.reset();
  ApplyBtn->setEnabled(false);
  Say(QString());
  Progress->setRange(0, 1);
  Progress->setValue(0);
  Chart->removeAllSeries();
  for (QAbstractAxis* axis : Chart->axes()) {
    Chart->removeAxis(axis);
    delete axis;
  }
  Chart->setTitle(QString());
}

void TDesignDialog::ApplyAnswer() {
  if (!Last || !Last->Best) return;
  if (Page() != StartPage) {
    Forget();
    Say(QStringLiteral("The catapult has changed since this search: search again."));
    return;
  }
  // The write changes the page, so unless StartPage is read again after it, a second Apply would
  // take the catapult for a changed one.
  Apply(Searched, Last->Best->Value);
  // The page now holds the answer: the search's catapult is that one.
  StartPage = Page();
}

// A dialog's window does not grow for a wrapped label on its own: the label
// asks for the height its text takes in the narrowest dialog, so the chart
// gives way to it.
void TDesignDialog::Say(const QString& text) {
  Answer->setText(text);
  Answer->setMinimumHeight(text.isEmpty() ? 0 : Answer->heightForWidth(ChartView->minimumWidth()));
}

std::optional<long double> TDesignDialog::Number(const QLineEdit* edit) const {
  return velmora::ReadFieldText(edit->text().toStdString(), Separator);
}

void TDesignDialog::Search() {
  if (Runner->Working()) return;
  const std::optional<long double> from = Number(FromEdit), to = Number(ToEdit);
  const auto goal = static_cast<velmora::TDesignGoal>(GoalBox->currentIndex());
  const std::optional<long double> target = Number(TargetEdit);
  if (!from || !to || *from == *to || (goal == velmora::TDesignGoal::TargetRange && !target)) {
    Forget();
    Say(QStringLiteral("Give the interval as two different numbers, and a target range "
                       "for that goal."));
    return;
  }
  Forget();
  velmora::TDesignRequest request;
  request.Page = StartPage = Page();
  NameQuantities(StartPage.UnitsIndex);
  request.Quantity = Searched = velmora::DesignQuantities()[QuantityBox->currentIndex()];
  request.From = *from;
  request.To = *to;
  request.Goal = SearchedGoal = goal;
  request.Target = target.value_or(0);
  request.Points = SweepPoints;
  request.Kind = ThrowBox->currentIndex() == 0 ? velmora::TThrowKind::Converged
                                               : velmora::TThrowKind::Specified;
  request.Separator = Separator;
  Asked = Question;
  Runner->Start([request](const velmora::TStudyWatch& run) { return velmora::SearchDesign(request, run); },
                [this](const velmora::TDesignResult& result) { Show(result); });
  Say(QStringLiteral("Searching\u2026"));
}

// Closed, by its button, the window's own or Escape: a search no one will
// see ends.
void TDesignDialog::done(int result) {
  Runner->Cancel();
  QDialog::done(result);
}

void TDesignDialog::Show(const velmora::TDesignResult& result) {
  Last = result;
  ShowChart(result);
  ShowAnswer(result);
}

// Draws on a chart that Forget emptied when the search began, so axes and series are made anew.
void TDesignDialog::ShowChart(const velmora::TDesignResult& result) {
  const int32_t units = StartPage.UnitsIndex;
  auto* x = new QValueAxis;
  x->setTitleText(Text(velmora::QuantityName(Searched, units)));
  auto* y = new QValueAxis;
  y->setTitleText(Text(velmora::GoalName(SearchedGoal, units)));
  Chart->addAxis(x, Qt::AlignBottom);
  Chart->addAxis(y, Qt::AlignLeft);
  auto* sweep = new QLineSeries;
  sweep->setName(QStringLiteral("sweep"));
  // A value without a goal figure leaves no point, and the line joins its neighbours straight
  // across.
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
    // The interval may run downwards: a sweep from 50 to 10 still gives an axis from 10 to 50.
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
    // The margin is 8 % of the spread: goals from 10 to 60 give an axis from 6 to 64. When all are
    // equal the spread is 0, and 8 % of their size, taken as at least 1, keeps the axis open: 5
    // gives 4.6 to 5.4, and 0 gives -0.08 to 0.08.
    const double margin =
        *high > *low ? (*high - *low) * 0.08 : std::max(1.0, std::fabs(*high)) * 0.08;
    y->setRange(*low - margin, *high + margin);
  }
  Chart->setTitle(GoalBox->itemText(static_cast<int>(SearchedGoal)) + QStringLiteral(" against ") +
                  x->titleText());
}

void TDesignDialog::ShowAnswer(const velmora::TDesignResult& result) {
  if (result.Best) {
    const std::string quantity = velmora::QuantityName(Searched, StartPage.UnitsIndex);
    const std::string reached =
        result.Best->Goal
            ? velmora::GoalText(*result.Best->Goal, StartPage.UnitsIndex, Separator)
            : std::string("no number");
    const char* what = SearchedGoal == velmora::TDesignGoal::Highest ? "an apex height" : "a range";
    Say(Text(quantity + " " + velmora::FormatFloat(result.Best->Value, Separator) +
                         " gives " + what + " of " + reached + "."));
    ApplyBtn->setEnabled(true);
  } else {
    Say(Text(result.Note) + QLatin1Char('.'));
  }
}
