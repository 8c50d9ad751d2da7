#include "EventPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "FloatText.h"
#include "ThrowReadout.h"

using namespace velmora;

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

enum TScoreChoice { kNoScore, kFalling, kDistance, kTable };

}  // namespace

TEventPanel::TEventPanel(char separator, QWidget* parent)
    : QGroupBox(QStringLiteral("Event"), parent), Separator(separator) {
  setObjectName(QStringLiteral("EventPanel"));
  auto edit = [this](const QString& tip) {
    auto* e = new QLineEdit(this);
    e->setMaximumWidth(90);
    e->setToolTip(tip);
    return e;
  };
  FromBox = new QComboBox(this);
  FromBox->addItems({QStringLiteral("the release point"), QStringLiteral("the pivot"),
                     QStringLiteral("a line ahead of the pivot")});
  MarkEdit = edit(QStringLiteral("How far ahead of the pivot the line is taped"));
  HeightEdit = edit(QStringLiteral("The target's height above the ground; empty: the ground"));
  RisingBox = new QCheckBox(QStringLiteral("met on the way up"), this);
  SideEdit = edit(QStringLiteral("How far to one side the target stands; the catapult is turned "
                                 "to face it"));
  BoxEdit = edit(QStringLiteral("A box's width: a hit within half of it"));
  CeilingEdit = edit(QStringLiteral("Settings whose apex rises above it are refused"));
  ZoneEdit = edit(QStringLiteral("A hit lands within this of the target"));
  ScatterEdit = edit(QStringLiteral("How much the team's own throws scatter, on top of the "
                                    "tolerances"));
  ScatterKindBox = new QComboBox(this);
  ScatterKindBox->addItems({QStringLiteral("as a length"), QStringLiteral("% of the range")});
  ScatterNote = new QLabel(this);
  ScatterNote->setWordWrap(true);
  ScoreBox = new QComboBox(this);
  ScoreBox->addItems({QStringLiteral("No score"), QStringLiteral("Points falling with the miss"),
                      QStringLiteral("The distance less the miss"),
                      QStringLiteral("A table of misses")});
  ScoreFirstLabel = new QLabel(this);
  ScoreSecondLabel = new QLabel(this);
  ScoreFirstEdit = edit(QString());
  ScoreSecondEdit = edit(QString());
  BandsEdit = new QLineEdit(this);
  BandsEdit->setToolTip(QStringLiteral("MISS=POINTS (either side) or SHORT/LONG=POINTS, "
                                       "separated by \u201c;\u201d: the first band holding the "
                                       "miss scores"));
  BestKBox = new QSpinBox(this);
  BestKBox->setRange(0, 100);
  BestKBox->setSpecialValueText(QStringLiteral("one throw"));
  OfNBox = new QSpinBox(this);
  OfNBox->setRange(1, 100);
  CorrectionBox = new QCheckBox(QStringLiteral("Correction: each cell's slope"), this);
  MissEdit = edit(QStringLiteral("How far the last throw landed long (short: negative)"));
  CorrectionLabel = new QLabel(this);
  CorrectionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* grid = new QGridLayout(this);
  auto row = [&](int r, std::initializer_list<std::pair<QString, QWidget*>> cells) {
    int column = 0;
    for (const auto& [label, widget] : cells) {
      if (!label.isEmpty()) grid->addWidget(new QLabel(label, this), r, column);
      if (widget) grid->addWidget(widget, r, column + 1);
      column += 2;
    }
  };
  row(0, {{QStringLiteral("Targets from"), FromBox},
          {QStringLiteral("at"), MarkEdit},
          {QStringLiteral("Height"), HeightEdit},
          {QString(), RisingBox}});
  row(1, {{QStringLiteral("To one side"), SideEdit},
          {QStringLiteral("Box width"), BoxEdit},
          {QStringLiteral("Ceiling"), CeilingEdit},
          {QStringLiteral("Hit zone \u00b1"), ZoneEdit}});
  row(2, {{QStringLiteral("My throws scatter"), ScatterEdit}, {QString(), ScatterKindBox}});
  grid->addWidget(ScatterNote, 2, 4, 1, 4);
  row(3, {{QStringLiteral("Score"), ScoreBox}});
  grid->addWidget(ScoreFirstLabel, 3, 2);
  grid->addWidget(ScoreFirstEdit, 3, 3);
  grid->addWidget(ScoreSecondLabel, 3, 4);
  grid->addWidget(ScoreSecondEdit, 3, 5);
  grid->addWidget(BandsEdit, 3, 2, 1, 4);
  row(4, {{QStringLiteral("Best"), BestKBox}, {QStringLiteral("of"), OfNBox}});
  grid->addWidget(CorrectionBox, 5, 0, 1, 2);
  row(5, {{QString(), nullptr}, {QStringLiteral("after a miss of"), MissEdit}});
  grid->addWidget(CorrectionLabel, 5, 4, 1, 4);
  grid->setColumnStretch(7, 1);

  connect(FromBox, &QComboBox::currentIndexChanged, this,
          [this](int i) { MarkEdit->setEnabled(i == 2); });
  MarkEdit->setEnabled(false);
  connect(ScoreBox, &QComboBox::currentIndexChanged, this, &TEventPanel::ScoreChosen);
  ScoreChosen();
  connect(MissEdit, &QLineEdit::textChanged, this, [this] {
    const std::optional<TChartCell> cell = Chosen;
    ShowCorrection(cell ? &*cell : nullptr, SettingUnit, LengthUnit);
  });
}

void TEventPanel::ScoreChosen() {
  const int choice = ScoreBox->currentIndex();
  const bool twoNumbers = choice == kFalling || choice == kDistance;
  for (QWidget* w : {static_cast<QWidget*>(ScoreFirstLabel), static_cast<QWidget*>(ScoreFirstEdit),
                     static_cast<QWidget*>(ScoreSecondLabel),
                     static_cast<QWidget*>(ScoreSecondEdit)})
    w->setVisible(twoNumbers);
  BandsEdit->setVisible(choice == kTable);
  BestKBox->setEnabled(choice != kNoScore);
  OfNBox->setEnabled(choice != kNoScore);
  ScoreFirstLabel->setText(choice == kFalling ? QStringLiteral("points") : QStringLiteral("points per unit"));
  ScoreSecondLabel->setText(choice == kFalling ? QStringLiteral("less per unit of miss")
                                               : QStringLiteral("a hit's bonus"));
}

QString TEventPanel::Shown(long double value) const { return Text(FormatFloat(value, Separator)); }

std::optional<long double> TEventPanel::Number(const QLineEdit* edit) const {
  return ParseFloat(edit->text().trimmed().toStdString(), Separator);
}

std::optional<QString> TEventPanel::Apply(TSettingChartStudy& study) const {
  // An empty field is the option left out; any other text must be a number.
  struct TField {
    const QLineEdit* Edit;
    const char* What;
    std::optional<long double>* Into;
  };
  std::optional<long double> mark, height, side, box, ceiling, zone, scatter, first, second;
  const TField fields[] = {{MarkEdit, "the line's distance", &mark},
                           {HeightEdit, "the target's height", &height},
                           {SideEdit, "the side offset", &side},
                           {BoxEdit, "the box's width", &box},
                           {CeilingEdit, "the ceiling", &ceiling},
                           {ZoneEdit, "the hit zone", &zone},
                           {ScatterEdit, "the throws' scatter", &scatter},
                           {ScoreFirstEdit, "the score's first number", &first},
                           {ScoreSecondEdit, "the score's second number", &second}};
  for (const TField& f : fields) {
    if (!f.Edit->isEnabled() || !f.Edit->isVisibleTo(this) || f.Edit->text().trimmed().isEmpty())
      continue;
    *f.Into = Number(f.Edit);
    if (!*f.Into)
      return QStringLiteral("The Event's %1 is not a number: \u201c%2\u201d.")
          .arg(QString::fromLatin1(f.What), f.Edit->text());
  }
  TSettingChartStudy asked = study;
  TTargetForm& form = asked.Target;
  form.From = static_cast<TTargetMark>(FromBox->currentIndex());
  if (form.From == TTargetMark::Line) {
    if (!mark) return QStringLiteral("Give the line's distance ahead of the pivot.");
    form.MarkDistance = *mark;
  }
  form.Height = height;
  form.Rising = RisingBox->isChecked() && height;
  form.Side = side.value_or(0);
  form.BoxWidth = box;
  form.Ceiling = ceiling;
  if (const std::string why = TargetFormError(form); !why.empty())
    return QStringLiteral("The Event's target: %1.").arg(Text(why));
  if (form.Height && asked.Kind == TThrowKind::Specified)
    return QStringLiteral("A target at a height is met on the converged throw: choose it.");
  if (zone && *zone < 0) return QStringLiteral("The hit zone is a half-width of 0 or more.");
  asked.HalfWidth = zone;
  if (scatter) {
    if (*scatter < 0) return QStringLiteral("The throws' scatter is 0 or more.");
    asked.Scatter = ScatterKindBox->currentIndex() == 0
                        ? TThrowScatter{TScatterKind::Absolute, *scatter}
                        : TThrowScatter{TScatterKind::Proportional, *scatter / 100};
  }
  const int choice = ScoreBox->currentIndex();
  if (choice != kNoScore) {
    TScoreRule rule;
    if (choice == kTable) {
      const auto bands = ScoreBandsOf(BandsEdit->text().toStdString(), Separator);
      if (!bands)
        return QStringLiteral("Give the table as MISS=POINTS or SHORT/LONG=POINTS, separated by "
                              "\u201c;\u201d, not \u201c%1\u201d.")
            .arg(BandsEdit->text());
      rule.Kind = TScoreRule::TKind::Table;
      rule.Bands = *bands;
    } else {
      if (!first || !second) return QStringLiteral("Give both numbers of the score.");
      rule.Kind = choice == kFalling ? TScoreRule::TKind::Falling : TScoreRule::TKind::Distance;
      (choice == kFalling ? rule.Base : rule.PerUnit) = *first;
      (choice == kFalling ? rule.PerUnit : rule.Bonus) = *second;
    }
    rule.BestK = BestKBox->value();
    rule.OfN = rule.BestK > 0 ? OfNBox->value() : 0;
    if (const std::string why = ScoreRuleError(rule); !why.empty())
      return QStringLiteral("The score: %1.").arg(Text(why));
    asked.Score = rule;
  }
  if ((asked.HalfWidth || asked.Score) && !asked.Scatter && asked.Tolerances.empty())
    return QStringLiteral("The hit zone and the score judge a scatter: give the throws' scatter "
                          "or use the Spread window's tolerances.");
  asked.Slopes = CorrectionBox->isChecked();
  study = std::move(asked);
  return std::nullopt;
}

void TEventPanel::SetThrowScatter(const std::optional<TScatterEvidence>& evidence,
                                  const std::string& lengthUnit) {
  if (!evidence) {
    ScatterNote->setText(QStringLiteral("The fit's throws are too few to tell their scatter."));
    return;
  }
  const bool share = evidence->Chosen.Kind == TScatterKind::Proportional;
  ScatterKindBox->setCurrentIndex(share ? 1 : 0);
  ScatterEdit->setText(
      Text(ReadoutNumber(share ? 100 * evidence->Chosen.Value : evidence->Chosen.Value,
                         share ? 2 : 3, Separator)));
  ScatterNote->setText(Text(ScatterEvidenceText(*evidence, lengthUnit, Separator)) +
                       QLatin1Char('.'));
}

void TEventPanel::ShowCorrection(const TChartCell* cell, const std::string& settingUnit,
                                 const std::string& lengthUnit) {
  Chosen = cell ? std::optional<TChartCell>(*cell) : std::nullopt;
  SettingUnit = settingUnit;
  LengthUnit = lengthUnit;
  if (!cell || cell->OutOfReach()) {
    CorrectionLabel->setText(QString());
    return;
  }
  if (!cell->Slope) {
    CorrectionLabel->setText(QStringLiteral("Make the chart with Correction to correct a miss."));
    return;
  }
  const std::optional<long double> miss = Number(MissEdit);
  const long double setting = cell->Settings.front();
  const std::optional<long double> next = CorrectedSetting(*cell, setting, miss.value_or(0));
  if (!miss || !next) {
    CorrectionLabel->setText(
        QStringLiteral("%1 %2 moves the landing %3 %4.")
            .arg(Text(ReadoutNumber(1, 0, Separator)), Text(settingUnit),
                 Text(ReadoutNumber(*cell->Slope, 3, Separator)), Text(lengthUnit)));
    return;
  }
  CorrectionLabel->setText(QStringLiteral("At %1 %2, %3 %4 long: next %5 %2.")
                               .arg(Text(ReadoutNumber(setting, 3, Separator)), Text(settingUnit),
                                    Text(ReadoutNumber(*miss, 3, Separator)), Text(lengthUnit),
                                    Text(ReadoutNumber(*next, 3, Separator))));
}
