#pragma once
// The main window: the designed controls (by their layout names), the
// fourteen numeric entry fields, the catapult engine, and the wiring that
// turns the controls' events into the window's handlers.

#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

#include "Catapult.h"
#include "ModelInputs.h"
#include "CanvasImage.h"
#include "NumEdit2.h"
#include "Prompts.h"
#include "ui_TForm1.h"

class TForm1 : public QWidget, public Ui::TForm1 {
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

  velmora::TCatapult Catapult;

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

  QString CatFileName;

  // The catapult has changed since the start, the last save or the last load.
  bool Modified = false;

  // The settings file and the unit system the entries hold their values in.
  QString ExeDir;
  QString IniFileName;
  int UnitsIndex = 0;
  QString LengthUnit = QStringLiteral("m");
  QString MassUnit = QStringLiteral("kg");
  QString ForceUnit = QStringLiteral("Newtons");

  // Where the model build reads the Setup page: the entry fields' Value,
  // the spin boxes and "Fixed end spring".
  velmora::TModelInputs& Inputs();
  TFloatEdit* EntryField(velmora::TEntry entry) const;
  TSpinEdit* SpinField(velmora::TSpin spin) const;

  // The selected item of UnitsGrp, -1 when none is. Selecting another item
  // raises UnitsGrpClick as a change of the caller's own: an error in it
  // ends the caller (see CommandChange). An index with no item changes
  // nothing.
  int UnitsItemIndex() const;
  void SetUnitsItemIndex(int index);

  // Runs a change a command makes to its own controls (a load, a
  // conversion). A change handler that this raises and that fails does not
  // show an error box of its own: its error comes out of CommandChange, so
  // it ends the command, whose guard shows it.
  void CommandChange(const std::function<void()>& change);

  // Applies values that arrive one at a time (a load, a conversion) as a
  // CommandChange, then builds and draws the catapult once more. On the way
  // the catapult passes through states that are none of the user's (a
  // spring's fixed end on the old force point): a floating-point fault of a
  // change handler is dropped there. A fault of the state the values end in
  // comes out of the final redraw and ends the command.
  void ArrivingValues(const std::function<void()>& apply);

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

  // The window's part of the diagram and the throw (TForm1Throw.cpp).
  // Draws the catapult into image (Image1 or Image2) for rect.
  void DrawCatapult(TCanvasImage* image, const velmora::TIntRect& rect);
  // BuildModel, then the Setup page's diagram into Image2.
  void RedrawSetup();
  // Ends a running animation at the frame it is at; its listings stay. Every
  // command that changes the catapult, the throw or the page calls it first.
  void EndAnimation();

  // The window's part of catapult files (TForm1Files.cpp).
  void SaveCatapult();
  void LoadCatapult(const QString& path);
  void RememberCatFile();
  // "Current Catapult - " and CatFileName in the status strip.
  void ShowCatFileName();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;  // TForm1Throw.cpp
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TWindowInputs : public velmora::TModelInputs {
   public:
    explicit TWindowInputs(const TForm1& form) : Form(form) {}
    long double EntryValue(velmora::TEntry entry) override;
    int32_t SpinValue(velmora::TSpin spin) override;
    bool SpringDrive() override;

   private:
    const TForm1& Form;
  };

  void FormCreate(QObject* Sender);
  void ReplaceEdit(TFloatEdit*& field, QLineEdit*& designed);
  void WireEvents();
  void WireClick(QAbstractButton* button, void (TForm1::*handler)(QObject*));
  void CentreOnScreen();

  // Runs a handler body. Qt never sees an exception: a failed command ends
  // here with the error box, or, inside a CommandChange, hands its error on;
  // inside ArrivingValues a floating-point fault is dropped.
  void Guarded(const std::function<void()>& body);

  // FormActivate's steps, in their order.
  void ActivateDiagram();
  void ActivateUnits();
  void ActivateCatFile();

  // The animations running, innermost last (WindowAnimation.h). EndAnimation
  // ends each one at the pause it is in, or at its next.
  class TWindowAnimation;
  std::vector<TWindowAnimation*> RunningAnimations;

  const QString ProgramDir;
  QString StartFile;
  IPrompts& Prompts;
  TWindowInputs WindowInputs{*this};
  bool ActivationPosted = false;
  int OwnChanges = 0;
  int ValuesArriving = 0;
  std::exception_ptr PendingError;
};
