#include "PendulumDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

#include "DecimalSeparator.h"
#include "Units.h"

namespace {

constexpr int kRowHeight = 26;
constexpr int kTop = 40;

}  // namespace

TPendulumDialog::TPendulumDialog(TFieldOwner owner, std::function<long double()> gravity,
                                 std::function<int32_t()> units, TUse use, QWidget* parent)
    : QDialog(parent), Gravity(std::move(gravity)), Units(std::move(units)), Use(std::move(use)) {
  setObjectName(QStringLiteral("PendulumDialog"));
  setWindowTitle(QStringLiteral("Pendulum test of the beam"));
  resize(520, 380);
  CompoundBtn = new QRadioButton(QStringLiteral("Compound: swung on its own pivot"), this);
  CompoundBtn->setGeometry(10, 10, 240, 22);
  CompoundBtn->setChecked(true);
  BifilarBtn = new QRadioButton(QStringLiteral("Bifilar: hung level from two threads"), this);
  BifilarBtn->setGeometry(260, 10, 250, 22);
  auto* forms = new QButtonGroup(this);
  forms->addButton(CompoundBtn);
  forms->addButton(BifilarBtn);

  const TFieldOwner here{*this, owner.Prompts};
  MassEdit = AddField(here, QStringLiteral("Arm's mass m"), "1", 0, 0);
  CentreEdit = AddField(here, QStringLiteral("Pivot to centre of mass d (negative = left)"), "-0.5",
                        1, 0);
  SwingsEdit = AddField(here, QStringLiteral("Swings timed N (there and back)"), "10", 2, 0);
  TimeEdit = AddField(here, QStringLiteral("Time of the N swings t (s)"), "14.2", 3, 0);
  TimingEdit = AddField(here, QStringLiteral("Timing's uncertainty \u0394t (s)"), "0.2", 4, 0);
  ThreadAEdit = AddField(here, QStringLiteral("Thread a from the centre"), "0.3", 0, 1);
  ThreadBEdit = AddField(here, QStringLiteral("Thread b from the centre"), "0.3", 1, 1);
  ThreadLengthEdit = AddField(here, QStringLiteral("Threads' length h"), "1", 2, 1);

  UnitsNote = new QLabel(this);
  UnitsNote->setGeometry(270, kTop + 3 * kRowHeight, 240, 44);
  UnitsNote->setWordWrap(true);
  ShowUnits();
  Answer = new QLabel(this);
  Answer->setObjectName(QStringLiteral("PendulumAnswer"));
  Answer->setGeometry(10, kTop + 5 * kRowHeight + 8, 500, 120);
  Answer->setWordWrap(true);
  Answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Answer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  UseBtn = new QPushButton(QStringLiteral("Use as the measured beam"), this);
  UseBtn->setGeometry(10, 340, 200, 27);
  UseBtn->setEnabled(false);
  CloseBtn = new QPushButton(QStringLiteral("Close"), this);
  CloseBtn->setGeometry(430, 340, 80, 27);

  for (TFloatEdit* field : {MassEdit, CentreEdit, SwingsEdit, TimeEdit, TimingEdit, ThreadAEdit,
                            ThreadBEdit, ThreadLengthEdit})
    connect(field, &TFloatEdit::editingFinished, this, &TPendulumDialog::WorkOut);
  connect(BifilarBtn, &QRadioButton::toggled, this, [this] {
    EnableForm();
    WorkOut();
  });
  connect(UseBtn, &QPushButton::clicked, this, [this] {
    if (Last) Use(Test(), *Last);
  });
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);
  EnableForm();
}

TFloatEdit* TPendulumDialog::AddField(TFieldOwner owner, const QString& caption, const char* text,
                                      int row, int column) {
  const int x = column * 260 + 10, y = kTop + row * kRowHeight;
  auto* label = new QLabel(caption, this);
  label->setGeometry(x, y, 180, 22);
  label->setWordWrap(true);
  QLineEdit designed(QString::fromLatin1(text), this);
  designed.setGeometry(x + 184, y, 64, 21);
  TFloatEdit* field = TFloatEdit::CreateFromEdit(owner, &designed);
  label->setBuddy(field);
  return field;
}

void TPendulumDialog::EnableForm() {
  const bool bifilar = BifilarBtn->isChecked();
  for (TFloatEdit* field : {ThreadAEdit, ThreadBEdit, ThreadLengthEdit})
    field->setEnabled(bifilar);
}

velmora::TPendulumTest TPendulumDialog::Test() const {
  velmora::TPendulumTest t;
  t.Form = BifilarBtn->isChecked() ? velmora::TPendulumForm::Bifilar
                                   : velmora::TPendulumForm::Compound;
  t.Mass = MassEdit->Value();
  t.CentreDist = CentreEdit->Value();
  t.Swings = SwingsEdit->Value();
  t.Time = TimeEdit->Value();
  t.TimeUncertainty = TimingEdit->Value();
  if (t.Form == velmora::TPendulumForm::Bifilar) {
    t.ThreadA = ThreadAEdit->Value();
    t.ThreadB = ThreadBEdit->Value();
    t.ThreadLength = ThreadLengthEdit->Value();
  }
  t.Gravity = Gravity();
  return t;
}

void TPendulumDialog::ShowUnits() {
  const velmora::TUnitNames& u = velmora::UnitNames(Units());
  UnitsNote->setText(QStringLiteral("Masses in ") + QString::fromUtf8(u.MassUnit.data(), u.MassUnit.size()) +
                     QStringLiteral(", lengths in ") +
                     QString::fromUtf8(u.LengthUnit.data(), u.LengthUnit.size()) +
                     QStringLiteral(": the Setup page's units."));
}

void TPendulumDialog::WorkOut() {
  ShowUnits();
  const velmora::TPendulumTest test = Test();
  try {
    Last = velmora::PendulumInertia(test);
  } catch (const std::invalid_argument& e) {
    Last.reset();
    Answer->setText(QStringLiteral("No moment of inertia: ") + QString::fromUtf8(e.what()) +
                    QLatin1Char('.'));
    UseBtn->setEnabled(false);
    return;
  }
  QStringList lines;
  for (const std::string& line : velmora::PendulumLines(test, *Last, Units(), DecimalSeparator()))
    lines << QString::fromStdString(line);
  lines << QStringLiteral("Gravity g is the Setup page's; swings small (under 10 degrees) keep "
                          "the period to within 0.2 %.");
  Answer->setText(lines.join(QLatin1Char('\n')));
  UseBtn->setEnabled(true);
}
