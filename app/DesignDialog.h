#pragma once
// "Design…": one quantity of the Setup page varied over an interval for the
// furthest throw, the highest, or a target range. The search runs on every
// core in a worker while the window goes on; its progress shows, Cancel
// stops it, the goal is plotted against the quantity with the best value
// marked, and Apply writes that value into its field as if typed. An answer
// lasts only as long as what it answers: another quantity, goal, interval
// or target, or a change of the catapult, clears it.

#include <QDialog>
#include <functional>

#include "DesignSearch.h"
#include "StudyRunner.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TDesignDialog final : public QDialog {
  Q_OBJECT

 public:
  // page gives the Setup page at the start of each search; apply writes a
  // found value into its field.
  TDesignDialog(std::function<velmora::TSetupData()> page,
                std::function<void(const velmora::TDesignQuantity&, long double)> apply,
                char separator, QWidget* parent);
  ~TDesignDialog() override;

  QComboBox* QuantityBox = nullptr;
  QComboBox* GoalBox = nullptr;
  // Which throw the search makes: converged (the first item) or as animated.
  QComboBox* ThrowBox = nullptr;
  QLineEdit *FromEdit = nullptr, *ToEdit = nullptr, *TargetEdit = nullptr;
  QPushButton *SearchBtn = nullptr, *CancelBtn = nullptr, *ApplyBtn = nullptr;
  // "Setting chart…": the chart of a quantity's settings over many targets,
  // which the main window opens (ChartWanted).
  QPushButton* ChartBtn = nullptr;
  QProgressBar* Progress = nullptr;
  QLabel* Answer = nullptr;
  QLabel* TargetLabel = nullptr;
  QChart* Chart = nullptr;
  // The coarse sweep's throws, both ends included.
  int SweepPoints = 64;

  void Search();
  // Runs the search; its Cancel returns at once, the search shown as
  // cancelled.
  TStudyRunner* Runner = nullptr;
  // The latest search's answer, once it has come.
  const std::optional<velmora::TDesignResult>& Result() const { return Last; }

 signals:
  // A search came to its end, answered or cancelled.
  void SearchFinished();
  void ChartWanted();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void QuantityChosen();
  void NameQuantities(int32_t units);
  // What was asked changed: the answer, if any, goes, and so does a search
  // under way.
  void Forget();
  void ApplyAnswer();
  void Say(const QString& text);
  void Show(const velmora::TDesignResult& result);
  void ShowChart(const velmora::TDesignResult& result);
  void ShowAnswer(const velmora::TDesignResult& result);
  std::optional<long double> Number(const QLineEdit* edit) const;

  QChartView* ChartView = nullptr;
  std::function<velmora::TSetupData()> Page;
  std::function<void(const velmora::TDesignQuantity&, long double)> Apply;
  char Separator;
  velmora::TSetupData StartPage{};
  velmora::TDesignQuantity Searched;
  velmora::TDesignGoal SearchedGoal = velmora::TDesignGoal::Furthest;
  // Counts what was asked: the end of a search for an earlier question is
  // not said.
  unsigned Question = 0, Asked = 0;
  std::optional<velmora::TDesignResult> Last;
};
