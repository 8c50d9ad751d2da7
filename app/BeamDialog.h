#pragma once
// "Shape and hardware…" beside the beam shape on the Advanced page: the
// values each shape reads (a taper's ratio; a measured arm's moment of
// inertia and centre of mass, with the pendulum test that measures them)
// and the point masses on the beam, with what they make of the arm. Its
// fields are the Setup page's own: the window reads, saves, loads and
// converts them as any other, whether the dialog is open or not.

#include <QDialog>
#include <array>
#include <functional>

#include "Catapult.h"
#include "NumEdit2.h"
#include "PendulumDialog.h"

class QGroupBox;
class QLabel;
class QPushButton;

class TBeamDialog final : public QDialog {
  Q_OBJECT

 public:
  // The fields belong to owner's page; the pendulum test reads the page's
  // gravity and unit system, and measured gets its result to write into the
  // measured fields, as typed.
  TBeamDialog(TFieldOwner owner, std::function<long double()> gravity,
              std::function<int32_t()> units, TPendulumDialog::TUse measured, QWidget* parent);

  // The field and label of an entry from TEntry::TaperRatio on.
  TFloatEdit* Field(velmora::TEntry entry) const;
  QLabel* Label(velmora::TEntry entry) const;
  static bool Holds(velmora::TEntry entry);

  // Only the values the shape reads take input.
  void EnableShape(velmora::TBeamShape shape);
  // What the shape and hardware make of the arm in the built model.
  void ShowArm(const velmora::TCatapultModel& model, int32_t unitsIndex);

  QGroupBox *TaperedBox = nullptr, *MeasuredBox = nullptr, *HardwareBox = nullptr;
  QLabel* ArmNote = nullptr;
  QPushButton* PendulumBtn = nullptr;
  TPendulumDialog* Pendulum = nullptr;
  // The pendulum test brought forward, worked out from its fields.
  void ShowPendulum();

 private:
  static constexpr int kFirst = static_cast<int>(velmora::TEntry::TaperRatio);
  static constexpr int kCount = velmora::kEntryCount - kFirst;
  void AddField(TFieldOwner owner, velmora::TEntry entry, QWidget* box, const QString& caption,
                QRect label, QRect field);
  std::array<TFloatEdit*, kCount> Fields{};
  std::array<QLabel*, kCount> Labels{};
};
