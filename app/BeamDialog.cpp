#include "BeamDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "DecimalSeparator.h"
#include "ThrowReadout.h"
#include "Units.h"

namespace {

using velmora::TEntry;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TBeamDialog::TBeamDialog(TFieldOwner owner, std::function<long double()> gravity,
                         std::function<int32_t()> units, TPendulumDialog::TUse measured,
                         QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("BeamDialog"));
  setWindowTitle(QStringLiteral("Beam shape and hardware"));
  resize(440, 400);

  TaperedBox = new QGroupBox(QStringLiteral("Tapered"), this);
  TaperedBox->setGeometry(10, 8, 420, 56);
  AddField(owner, TEntry::TaperRatio, TaperedBox,
           QStringLiteral("Taper ratio: mass per length at the projectile's end \u00f7 at the "
                          "other end"),
           {8, 18, 300, 32}, {320, 24, 64, 21});

  MeasuredBox = new QGroupBox(QStringLiteral("Measured"), this);
  MeasuredBox->setGeometry(10, 70, 420, 76);
  AddField(owner, TEntry::MeasuredInertia, MeasuredBox, {}, {8, 18, 300, 27}, {320, 21, 64, 21});
  AddField(owner, TEntry::MeasuredCentre, MeasuredBox, {}, {8, 44, 300, 27}, {320, 47, 64, 21});
  // The test is what makes a beam measured: it is open whatever the shape.
  PendulumBtn = new QPushButton(QStringLiteral("Pendulum test\u2026"), this);
  PendulumBtn->setGeometry(10, 364, 130, 27);

  HardwareBox = new QGroupBox(
      QStringLiteral("Hardware: point masses on any shape (distance negative = left of pivot)"),
      this);
  HardwareBox->setGeometry(10, 152, 420, 100);
  for (int slot = 0; slot < velmora::kHardwareCount; ++slot) {
    const int y = 20 + slot * 26;
    AddField(owner, velmora::HardwareMassEntry(slot), HardwareBox, {}, {8, y, 130, 21},
             {140, y, 60, 21});
    AddField(owner, velmora::HardwareDistEntry(slot), HardwareBox, {}, {210, y, 140, 21},
             {350, y, 60, 21});
  }

  ArmNote = new QLabel(this);
  ArmNote->setObjectName(QStringLiteral("ArmNote"));
  ArmNote->setGeometry(10, 258, 420, 100);
  ArmNote->setWordWrap(true);
  ArmNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ArmNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setGeometry(350, 364, 80, 27);
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  // The captions with a unit, as the first unit system has them until the
  // units change.
  for (const velmora::TUnitCaption& caption : velmora::UnitCaptions(0))
    if (Holds(caption.Entry)) Label(caption.Entry)->setText(Text(caption.Text));

  Pendulum = new TPendulumDialog(owner, std::move(gravity), std::move(units), std::move(measured),
                                 this);
  connect(PendulumBtn, &QPushButton::clicked, this, &TBeamDialog::ShowPendulum);
}

void TBeamDialog::ShowPendulum() {
  Pendulum->show();
  Pendulum->raise();
  Pendulum->activateWindow();
  Pendulum->WorkOut();
}

void TBeamDialog::AddField(TFieldOwner owner, TEntry entry, QWidget* box, const QString& caption,
                           QRect label, QRect field) {
  const int i = static_cast<int>(entry) - kFirst;
  Labels[i] = new QLabel(caption, box);
  Labels[i]->setGeometry(label);
  Labels[i]->setWordWrap(true);
  QLineEdit designed(box);
  designed.setGeometry(field);
  Fields[i] = TFloatEdit::CreateFromEdit(owner, &designed);
  Labels[i]->setBuddy(Fields[i]);
}

bool TBeamDialog::Holds(TEntry entry) { return static_cast<int>(entry) >= kFirst; }

TFloatEdit* TBeamDialog::Field(TEntry entry) const {
  return Fields[static_cast<int>(entry) - kFirst];
}

QLabel* TBeamDialog::Label(TEntry entry) const { return Labels[static_cast<int>(entry) - kFirst]; }

void TBeamDialog::EnableShape(velmora::TBeamShape shape) {
  TaperedBox->setEnabled(shape == velmora::TBeamShape::Tapered);
  MeasuredBox->setEnabled(shape == velmora::TBeamShape::Measured);
}

void TBeamDialog::ShowArm(const velmora::TCatapultModel& m, int32_t unitsIndex) {
  const char separator = DecimalSeparator();
  const auto n = [separator](long double value) {
    return Text(velmora::SignificantText(value, 4, separator));
  };
  const auto unit = [unitsIndex](TEntry entry) {
    return Text(velmora::EntryUnitText(entry, unitsIndex));
  };
  const QString inertia = QLatin1Char(' ') + unit(TEntry::MeasuredInertia);
  const QString length = QLatin1Char(' ') + unit(TEntry::MeasuredCentre);
  QString note = QStringLiteral("Moment of inertia about the pivot ") + n(m.MomentOfInertia) +
                 inertia + QStringLiteral(": the arm ") + n(m.Arm.Inertia) + inertia +
                 QStringLiteral(", the projectile ") + n(m.ProjectileInertia) + inertia;
  if (m.MomentOfInertia != 0)
    note += QStringLiteral(" (") +
            Text(velmora::ReadoutNumber(m.ProjectileInertia / m.MomentOfInertia * 100, 1,
                                        separator)) +
            QStringLiteral(" %)");
  note += QStringLiteral(".\nThe arm's mass ") + n(m.Arm.Mass) + QLatin1Char(' ') +
          unit(TEntry::BeamMass) + QStringLiteral(", its centre of mass ") + n(m.Arm.Centre) +
          length + QStringLiteral(" from the pivot.");
  if (m.BeamShape == velmora::TBeamShape::Uniform)
    note += QStringLiteral("\nThe uniform beam counts its inertia as it always has, the "
                           "projectile as a third of m\u00b7r\u00b2; the other shapes count the "
                           "real inertia and the projectile as m\u00b7r\u00b2.");
  ArmNote->setText(note);
}
