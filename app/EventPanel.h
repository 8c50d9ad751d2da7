#pragma once
// The Setting chart window's "Event" panel: the targets as the event sets
// them (taped from a mark, at a height, to one side, a box, under a
// ceiling), the hit zone, the team's own scatter, the scoring rule, and the
// correction of the next throw after one that missed. It fills a chart's
// study and says the correction for the cell chosen; the chart itself is
// made as before.

#include <QGroupBox>
#include <optional>

#include "SettingChart.h"
#include "ThrowScatter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TEventPanel final : public QGroupBox {
  Q_OBJECT

 public:
  TEventPanel(char separator, QWidget* parent);

  // Where the targets are taped from: the release point, the pivot, or a
  // line MarkEdit ahead of the pivot.
  QComboBox* FromBox = nullptr;
  QLineEdit* MarkEdit = nullptr;
  // Empty: the ground.
  QLineEdit* HeightEdit = nullptr;
  QCheckBox* RisingBox = nullptr;
  QLineEdit *SideEdit = nullptr, *BoxEdit = nullptr, *CeilingEdit = nullptr;
  // The hit zone's half-width; the team's scatter, a length or a share of
  // the range, with what the last fit's throws say of it.
  QLineEdit *ZoneEdit = nullptr, *ScatterEdit = nullptr;
  QComboBox* ScatterKindBox = nullptr;
  QLabel* ScatterNote = nullptr;
  // No scoring, points falling with the miss (points, less per length),
  // the distance less the miss (points per length, a hit's bonus), or a
  // table of bands; the best K of N throws (K 0: one throw).
  QComboBox* ScoreBox = nullptr;
  QLineEdit *ScoreFirstEdit = nullptr, *ScoreSecondEdit = nullptr, *BandsEdit = nullptr;
  QLabel *ScoreFirstLabel = nullptr, *ScoreSecondLabel = nullptr;
  QSpinBox *BestKBox = nullptr, *OfNBox = nullptr;
  // Each cell's slope, and after a throw off by MissEdit (long positive)
  // at the cell chosen, the next setting.
  QCheckBox* CorrectionBox = nullptr;
  QLineEdit* MissEdit = nullptr;
  QLabel* CorrectionLabel = nullptr;

  // The event's options on study; what is not as it must be, in words,
  // and study left as it was.
  std::optional<QString> Apply(velmora::TSettingChartStudy& study) const;
  // What the measured throws' fit says of their scatter: its value in the
  // scatter's field and the evidence beside it.
  void SetThrowScatter(const std::optional<velmora::TScatterEvidence>& evidence,
                       const std::string& lengthUnit);
  // The correction at cell's lowest setting, its units given; none: no
  // cell chosen.
  void ShowCorrection(const velmora::TChartCell* cell, const std::string& settingUnit,
                      const std::string& lengthUnit);

 private:
  void ScoreChosen();
  std::optional<long double> Number(const QLineEdit* edit) const;
  QString Shown(long double value) const;

  char Separator;
  // The cell the correction is for, and its units.
  std::optional<velmora::TChartCell> Chosen;
  std::string SettingUnit, LengthUnit;
};
