#pragma once
// "Tracked throws": paths of the projectile tracked frame by frame in a
// video (a video tool's data export, a sensor app's CSV, a plain t,x,y
// CSV), read in the frame the user states (the file's unit, where its
// origin lies from the pivot, the camera's tilt, the frame rate), each
// fitted to its release against the Setup page, shown as its points over
// the fitted flight with their residuals, and handed to the measured
// throws as throws of that release speed and angle.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "DesignedSetup.h"
#include "PathFit.h"
#include "Prompts.h"

class QChart;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TTrackedThrowsWindow final : public QWidget {
  Q_OBJECT

 public:
  struct TTrack {
    QString File;
    velmora::TTrackedPath Path;
    velmora::TPathFit Fit;
  };

  // page gives the Setup page the paths are fitted against; add takes the
  // tracked throws into the measured ones.
  TTrackedThrowsWindow(IPrompts& prompts, std::function<velmora::TSetupData()> page,
                       std::function<void(const std::vector<velmora::TMeasuredThrow>&)> add,
                       char separator, QWidget* parent = nullptr);

  // Asks for a file, then opens it.
  void OpenFile();
  // Reads the file's paths in the stated frame and fits each, adding them
  // to the list; false, with the error shown, when it cannot.
  bool Open(const QString& path);
  // Hands every listed path's release to the measured throws.
  void AddToMeasured();
  const std::vector<TTrack>& Tracks() const { return Listed; }

  QComboBox* UnitBox = nullptr;  // the file's unit where its header names none
  QLineEdit *OriginX = nullptr, *OriginY = nullptr, *Tilt = nullptr, *FrameRate = nullptr;
  QCheckBox* OriginAtRelease = nullptr;
  QComboBox* DragBox = nullptr;  // fit the drag where a path can tell it, always, or never
  QTableWidget* TrackTable = nullptr;
  QChart* Chart = nullptr;
  QPushButton *OpenBtn = nullptr, *AddBtn = nullptr;
  QLabel* Status = nullptr;

 private:
  // The frame the fields state; nullopt, with the error shown, for a
  // field that is no number.
  std::optional<velmora::TTrackFrame> Frame();
  std::optional<long double> Number(QLineEdit* field, const QString& caption, bool optional);
  void List(const TTrack& track);
  void Plot(int row);
  QString Figure(long double value, int digits) const;

  IPrompts& Prompts;
  std::function<velmora::TSetupData()> Page;
  std::function<void(const std::vector<velmora::TMeasuredThrow>&)> Add;
  char Separator;
  std::vector<TTrack> Listed;
  TFileDialogSettings PathDialog;
};
