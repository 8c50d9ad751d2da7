#pragma once
// "Design…": one quantity of the Setup page varied over a range for the
// furthest throw, the highest, or a target range. The search runs on every
// core in a worker while the window goes on; its progress shows, Cancel
// stops it, the goal is plotted against the quantity with the best value
// marked, and Apply writes that value into its field as if typed.

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "DesignSearch.h"

class QChart;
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
  QProgressBar* Progress = nullptr;
  QLabel* Answer = nullptr;
  QChart* Chart = nullptr;
  // The coarse sweep's throws, both ends included.
  int SweepPoints = 64;

  void Search();
  void CancelSearch();
  bool Searching() const { return Worker.joinable() && !Finished; }
  // The latest search's answer, once it has come.
  const std::optional<velmora::TDesignResult>& Result() const { return Last; }

 signals:
  // A search came to its end, answered or cancelled.
  void SearchFinished();

 private:
  void QuantityChosen();
  void Show(const velmora::TDesignResult& result);
  void Join();
  std::optional<long double> Number(const QLineEdit* edit) const;

  std::function<velmora::TSetupData()> Page;
  std::function<void(const velmora::TDesignQuantity&, long double)> Apply;
  char Separator;
  velmora::TSetupData StartPage{};
  velmora::TDesignQuantity Searched;
  std::thread Worker;
  std::shared_ptr<std::atomic<bool>> Stop;
  bool Finished = true;
  std::optional<velmora::TDesignResult> Last;
};
