#pragma once
// The main window: the designed controls (by their layout names), the
// numeric entry fields, and the wiring that turns the controls'
// events into the window's handlers. Each handler hands its command to the
// window's session, which holds the catapult and does the work.

#include <QWidget>
#include <functional>

class QAction;
class QToolButton;

#include "BeamDialog.h"
#include "DriveDialog.h"
#include "CanvasImage.h"
#include "DesignDialog.h"
#include "MeasuredThrowsWindow.h"
#include "NumEdit2.h"
#include "PathTracerOverlay.h"
#include "PlaybackBar.h"
#include "Prompts.h"
#include "ReportExtras.h"
#include "ReportGathering.h"
#include "ResultsWindow.h"
#include "SettingChartWindow.h"
#include "SpreadWindow.h"
#include "Session.h"
#include "SpinEdit.h"
#include "ThrowReadoutPanel.h"
#include "WindowPorts.h"
#include "ui_TForm1.h"

class TForm1 : public QWidget, public Ui::TForm1, public TPortedWindow {
  Q_OBJECT

 public:
  // Builds the window from its layout and runs FormCreate. Every question,
  // message and file dialog goes through prompts.
  // programFolder stands for the folder of the program file (tests give a
  // folder of their own); empty means the real one.
  explicit TForm1(IPrompts& prompts, const QString& programFolder = QString());
  ~TForm1() override;

  // The catapult file to start with, in place of the remembered one; called
  // before the window is first shown.
  void OpenAtStart(const QString& path);

  // The catapult, its throw and its file, as the handlers left them.
  velmora::TSession& Session() { return Work; }
  const velmora::TSession& Session() const { return Work; }

  // The entry fields that take the places of the designed edit fields of
  // the same names (those are gone once FormCreate has run).
  TFloatEdit* Edit1 = nullptr;
  TFloatEdit* Edit2 = nullptr;
  TFloatEdit* Edit3 = nullptr;
  TFloatEdit* Edit4 = nullptr;
  TFloatEdit* Edit6 = nullptr;
  TFloatEdit* Edit7 = nullptr;
  TFloatEdit* Edit8 = nullptr;
  TFloatEdit* Edit9 = nullptr;
  TFloatEdit* Edit10 = nullptr;
  TFloatEdit* Edit11 = nullptr;
  TFloatEdit* Edit12 = nullptr;
  TFloatEdit* Edit13 = nullptr;
  TFloatEdit* Edit14 = nullptr;
  TFloatEdit* Edit16 = nullptr;
  // The Advanced page's options: the beam's bearing (designed, once out of
  // use), and the quadratic drag, in free space of the page.
  TFloatEdit* Edit5 = nullptr;
  TFloatEdit* Edit15 = nullptr;
  TFloatEdit* DragCdEdit = nullptr;
  TFloatEdit* ProjectileDiameterEdit = nullptr;
  TFloatEdit* AirDensityEdit = nullptr;
  TFloatEdit* WindSpeedEdit = nullptr;

  TFileDialogSettings OpenDialog1{
      QStringLiteral("Select a Catapult file to load"),
      {{QStringLiteral("Catapult files (*.cat)"), QStringLiteral("*.cat")},
       {QStringLiteral("All files (*.*) "), QStringLiteral("*.*")}},
      QStringLiteral("cat"),
      {},
      false};
  TFileDialogSettings SaveDialog1{
      QStringLiteral("Save a Catapult"),
      {{QStringLiteral("Catapult files (*.cat)"), QStringLiteral("*.cat")},
       {QStringLiteral("Any file (*.*)"), QStringLiteral("*.*")}},
      QStringLiteral("cat"),
      {},
      true};
  // A file chosen in the Load or Save dialog: both start in its folder from
  // now on, in this run and the next.
  void DialogChose(const QString& path) override;

  // The Setup page's values, as the model build reads them.
  velmora::TSetupPageView& Inputs() { return SetupPage; }
  // The one table of the window's quantities: each entry's designed field
  // and label.
  TFloatEdit* EntryField(velmora::TEntry entry) const override;
  QLabel* EntryLabel(velmora::TEntry entry) const override;
  TSpinEdit* SpinField(velmora::TSpin spin) const override;

  // The selected item of UnitsGrp, -1 when none is. Selecting another item
  // raises UnitsGrpClick as a change of the caller's own: an error in it
  // ends the caller (see CommandChange). An index with no item changes
  // nothing.
  int UnitsItemIndex() const override;
  void SetUnitsItemIndex(int index);

  // DragLawBox's item; choosing it raises ParamChanged and enables the
  // fields the law reads.
  velmora::TDragLaw DragLaw() const override;
  void SetDragLaw(velmora::TDragLaw law) override;
  // BeamShapeBox's item, in GroupBox6 beside "Beam Shape"; choosing it
  // raises ParamChanged and enables the values the shape reads.
  velmora::TBeamShape BeamShape() const override;
  void SetBeamShape(velmora::TBeamShape shape) override;
  // "Shape and hardware…" below it, and Ctrl+B: the shape's values and the
  // point masses on the beam, whose fields are made with the window.
  TBeamDialog* BeamWin = nullptr;
  virtual void BeamBtnClick(QObject* Sender);
  // A pendulum test's result made the measured beam's, as if typed.
  void UseMeasuredBeam(const velmora::TPendulumTest& test, const velmora::TPendulumResult& result);

  // The drives beside the first, listed in GroupBox7 "Second force ", and
  // its "Weights": whether the firing counts the beam's, the projectile's
  // and any counterweight's weights. A change raises ParamChanged.
  const std::vector<velmora::TAddedDrive>& AddedDrives() const override { return Added; }
  void SetAddedDrives(const std::vector<velmora::TAddedDrive>& drives) override;
  bool FiringWeights() const override;
  void SetFiringWeights(bool weights) override;
  // "Edit…" in GroupBox7, and Ctrl+J: the drive chosen in the list, or a
  // new one on the list's last line while there is room for one.
  TDriveDialog* DriveWin = nullptr;
  virtual void DrivesBtnClick(QObject* Sender);

  // Runs a change a command makes to its own controls: see TSession.
  void CommandChange(const std::function<void()>& change);

  // The handlers, each given the control that raised its event.
  virtual void FormActivate(QObject* Sender);
  virtual void ParamChanged(QObject* Sender);
  virtual void SetupEnter(QObject* Sender);
  virtual void ResetBtnClick(QObject* Sender);
  virtual void FireBtnClick(QObject* Sender);
  virtual void SaveBtnClick(QObject* Sender);
  virtual void LoadBtnClick(QObject* Sender);
  virtual void UnitsGrpClick(QObject* Sender);
  virtual void Label31Click(QObject* Sender);

  void LoadCatapult(const QString& path);

  // The Fire! page's readout of the last whole throw, in free space below
  // "Cock it" and "Fire!".
  TThrowReadoutPanel* ThrowReadout = nullptr;
  // Pause, step, scrub and replay the latest throw, beside the slider.
  TPlaybackBar* Playback = nullptr;
  // The tracer over Image1, and the target range it draws on the ground.
  TPathTracerOverlay* Tracer = nullptr;

  // The window's commands, one action each with its own key, in the order
  // of the menu that lists them all: "Windows", below the flight's listing
  // on the Fire! page. A button that gives a command too runs the same
  // handler and names the key in its tooltip; Report and Print are the
  // results window's keys as well.
  QList<QAction*> Commands() const;
  QToolButton* WindowsBtn = nullptr;

  // "Results", beside "Fire!", and Ctrl+R: the results window, made at its
  // first use; it keeps every whole throw from then on.
  // A throw's computation that takes longer than this shows its progress,
  // which repaints the window every so often.
  int ThrowProgressAfterMs = 300;
  int ThrowProgressEveryMs = 50;
  // A replay's panes and picture are painted at most once in this many
  // milliseconds, every frame's lines still appended; below 0, once a
  // refresh of the window's screen; 0, at every frame.
  int FramePaintEveryMs = -1;

  QPushButton* ResultsBtn = nullptr;
  virtual void ResultsBtnClick(QObject* Sender);
  TResultsWindow& Results() override;
  // Where the window keeps what is its own rather than the catapult's (the
  // results window's size and place, the dialogs' folder): beside the
  // settings file, in a file of its own.
  QString ResultsSettingsFile() const;

  // "Spread…", above "Cock it", and Ctrl+T: the spread of throws, made at
  // its first use.
  QPushButton* SpreadBtn = nullptr;
  virtual void SpreadBtnClick(QObject* Sender);
  TSpreadWindow& Spread();

  // "Design…", above "Results", and Ctrl+D: the design search, made at its
  // first use.
  QPushButton* DesignBtn = nullptr;
  virtual void DesignBtnClick(QObject* Sender);
  TDesignDialog& Design();
  // The Setup page as the model build reads it, entry by entry.
  velmora::TSetupData SetupData();
  // A found value written into its field as if typed.
  void ApplyDesignValue(const velmora::TDesignQuantity& quantity, long double value);

  // "Setting chart…" in the design dialog, and Ctrl+G: made at its first
  // use.
  virtual void SettingChartClick(QObject* Sender);
  TSettingChartWindow& SettingChart();

  // "Measured…", left of "Design…", and Ctrl+M: the throws measured on the
  // real catapult and the fit of the model to them, made at its first use.
  QPushButton* MeasuredBtn = nullptr;
  virtual void MeasuredBtnClick(QObject* Sender);
  TMeasuredThrowsWindow& Measured();
  // "Tracked…" in the measured throws' window, and Ctrl+K.
  virtual void TrackedThrowsClick(QObject* Sender);
  // "Pendulum test…" in the beam's dialog, and Ctrl+L.
  virtual void PendulumTestClick(QObject* Sender);

  // "Open project…" and "Save project…" (Ctrl+Shift+O and Ctrl+Shift+S):
  // the catapult with the measured throws, the last fit, the setting chart,
  // the spread and the journal, in one file (NAME.velmora). The catapult's own file is not written: "Save
  // Catapult" still saves it.
  virtual void OpenProjectClick(QObject* Sender);
  virtual void SaveProjectClick(QObject* Sender);
  void OpenProject(const QString& path);
  void SaveProject(const QString& path);
  TFileDialogSettings ProjectDialog{
      QStringLiteral("Velmora project"),
      {{QStringLiteral("Velmora projects (*.velmora)"), QStringLiteral("*.velmora")},
       {QStringLiteral("Any file (*.*)"), QStringLiteral("*.*")}},
      QStringLiteral("velmora"),
      {},
      true};

  // What the studies made for the report: each window's latest result,
  // kept here when the window finishes it.
  velmora::TReportExtras& ReportExtras() { return Extras; }
  const velmora::TReportExtras& ReportExtras() const { return Extras; }
  // "Report…" and "Print…" in the results window, and Ctrl+E and Ctrl+P:
  // the report of the Setup page's catapult with what the studies and the
  // compared throws add, saved as a PDF or printed. The file or the printer
  // is asked for first; the report is then made in a worker, of the page as
  // it was, and saved or printed when made.
  virtual void ReportBtnClick(QObject* Sender);
  virtual void PrintBtnClick(QObject* Sender);
  TReportGathering& Reports() { return Reporting; }
  TFileDialogSettings ReportDialog{
      QStringLiteral("Save a report"),
      {{QStringLiteral("PDF files (*.pdf)"), QStringLiteral("*.pdf")},
       {QStringLiteral("Any file (*.*)"), QStringLiteral("*.*")}},
      QStringLiteral("pdf"),
      {},
      true};

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(QObject* Sender);
  void ReplaceEdit(TFloatEdit*& field, QLineEdit*& designed);
  void ShowDesignedSetup();
  void EnableDragFields();
  void EnableBeamFields();
  void ListAddedDrives();
  // What the drive dialog gives for the list's line index.
  void UseDrive(size_t index, std::optional<velmora::TAddedDrive> drive);
  std::vector<velmora::TAddedDrive> Added;
  size_t EditedDrive = 0;
  void WireEvents();
  void WireClick(QAbstractButton* button, void (TForm1::*handler)(QObject*));
  // The actions of the command table, their keys, buttons and menu.
  void MakeCommands();
  void CentreOnScreen();
  // Runs a handler body: see TSession::Guarded.
  void Guarded(const std::function<void()>& body);
  // The catapult file's name, empty for none.
  std::string ReportName() const;
  // Makes the report of the Setup page's catapult; ready gets it.
  void GatherReport(TReportGathering::TReady ready);

  // What the ports reach of the window.
  Ui::TForm1& Designed() override { return *this; }
  TThrowReadoutPanel& Readout() override { return *ThrowReadout; }
  TPlaybackBar& Player() override { return *Playback; }
  const int& FramePaintInterval() const override { return FramePaintEveryMs; }
  std::string CatapultFile() const override { return Work.CatFileName(); }

  const QString ProgramDir;
  IPrompts& Prompts;
  TWindowSetupPage SetupPage{*this};
  TWindowPictures Pictures{*this};
  TWindowThrowPresenter ThrowPresenter{*this, *this, ThrowProgressAfterMs, ThrowProgressEveryMs};
  TWindowPrompts SessionPrompts{*this, Prompts, OpenDialog1, SaveDialog1};
  velmora::TSession Work{SetupPage, Pictures, ThrowPresenter, SessionPrompts};
  bool ActivationPosted = false;
  TResultsWindow* ResultsWin = nullptr;
  TDesignDialog* DesignWin = nullptr;
  TMeasuredThrowsWindow* MeasuredWin = nullptr;
  TSpreadWindow* SpreadWin = nullptr;
  velmora::TReportExtras Extras;
  QString ReportFolder;  // where the last report went
  TSettingChartWindow* ChartWin = nullptr;
  TReportGathering Reporting{*this, Prompts};
  QList<QAction*> CommandActions;
};
