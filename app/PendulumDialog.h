#pragma once
// "Pendulum test…": the beam's moment of inertia measured on the real arm.
// Swing it on its own pivot (compound) or hang it level from two threads
// and twist it (bifilar), time N swings; the dialog shows the formula with
// the numbers and I with its uncertainty from the timing's, and "Use" makes
// them the measured beam's.

#include <QDialog>
#include <functional>
#include <optional>

#include "NumEdit2.h"
#include "PendulumTest.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TPendulumDialog final : public QDialog {
  Q_OBJECT

 public:
  // The test and its result, for the measured beam.
  using TUse = std::function<void(const velmora::TPendulumTest&, const velmora::TPendulumResult&)>;
  // gravity and units give the page's gravity and unit system at each
  // working out.
  TPendulumDialog(TFieldOwner owner, std::function<long double()> gravity,
                  std::function<int32_t()> units, TUse use, QWidget* parent);

  // Works the result out from the fields; a value that does not do says why.
  void WorkOut();
  const std::optional<velmora::TPendulumResult>& Result() const { return Last; }
  velmora::TPendulumTest Test() const;

  QRadioButton *CompoundBtn = nullptr, *BifilarBtn = nullptr;
  TFloatEdit *MassEdit = nullptr, *CentreEdit = nullptr, *SwingsEdit = nullptr,
             *TimeEdit = nullptr, *TimingEdit = nullptr, *ThreadAEdit = nullptr,
             *ThreadBEdit = nullptr, *ThreadLengthEdit = nullptr;
  QLabel* Answer = nullptr;
  QLabel* UnitsNote = nullptr;
  QPushButton *UseBtn = nullptr, *CloseBtn = nullptr;

 private:
  TFloatEdit* AddField(TFieldOwner owner, const QString& caption, const char* text, int row,
                       int column);
  void EnableForm();
  void ShowUnits();
  std::function<long double()> Gravity;
  std::function<int32_t()> Units;
  TUse Use;
  std::optional<velmora::TPendulumResult> Last;
};
