#include "TForm1.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "CommandError.h"
#include "MathError.h"
#include "ProgramFolder.h"

namespace {

// The error box shows the error's text as a sentence.
QString ErrorBoxText(const std::exception& error) {
  QString text = QString::fromStdString(velmora::CommandErrorText(error));
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}

}  // namespace

TForm1::TForm1(IPrompts& prompts, const QString& programFolder)
    : ProgramDir(programFolder.isEmpty() ? ProgramFolder() : programFolder), Prompts(prompts) {
  setupUi(this);
  const QList<QRadioButton*> unitItems{UnitsItem0, UnitsItem1, UnitsItem2, UnitsItem3};
  for (int index = 0; index < unitItems.size(); ++index)
    UnitsGrpButtons->setId(unitItems[index], index);
  FormCreate(this);
  WireEvents();
  CentreOnScreen();
}

TForm1::~TForm1() {
  // Nothing may reach a handler while the controls are taken apart.
  for (QObject* child : findChildren<QObject*>()) {
    child->disconnect(this);
    child->removeEventFilter(this);
  }
}

void TForm1::FormCreate(QObject*) {
  ReplaceEdit(Edit1, Ui::TForm1::Edit1);
  ReplaceEdit(Edit2, Ui::TForm1::Edit2);
  ReplaceEdit(Edit3, Ui::TForm1::Edit3);
  ReplaceEdit(Edit4, Ui::TForm1::Edit4);
  ReplaceEdit(Edit6, Ui::TForm1::Edit6);
  ReplaceEdit(Edit7, Ui::TForm1::Edit7);
  ReplaceEdit(Edit8, Ui::TForm1::Edit8);
  ReplaceEdit(Edit9, Ui::TForm1::Edit9);
  ReplaceEdit(Edit10, Ui::TForm1::Edit10);
  ReplaceEdit(Edit11, Ui::TForm1::Edit11);
  ReplaceEdit(Edit12, Ui::TForm1::Edit12);
  ReplaceEdit(Edit13, Ui::TForm1::Edit13);
  ReplaceEdit(Edit14, Ui::TForm1::Edit14);
  ReplaceEdit(Edit16, Ui::TForm1::Edit16);
  OpenDialog1.InitialDir = DialogStartFolder(ProgramDir);
  SaveDialog1.InitialDir = DialogStartFolder(ProgramDir);
  CatFileName.clear();
}

void TForm1::ReplaceEdit(TFloatEdit*& field, QLineEdit*& designed) {
  field = TFloatEdit::CreateFromEdit({*this, Prompts}, designed);
  delete designed;
  designed = nullptr;
}

void TForm1::WireEvents() {
  for (TFloatEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11,
                            Edit13, Edit14, Edit16}) {
    connect(field, &TFloatEdit::Changed, this,
            [this, field] { Guarded([&] { ParamChanged(field); }); });
  }
  // A drive button counts as clicked only when it becomes checked.
  for (QRadioButton* drive : {RotateRBtn, SpringrBtn}) {
    connect(drive, &QRadioButton::toggled, this, [this, drive](bool checked) {
      if (checked) Guarded([&] { ParamChanged(drive); });
    });
  }
  connect(UnitsGrpButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) Guarded([this] { UnitsGrpClick(UnitsGrp); });
  });
  WireClick(FireBtn, &TForm1::FireBtnClick);
  WireClick(Button2, &TForm1::FireBtnClick);
  WireClick(ResetBtn, &TForm1::ResetBtnClick);
  WireClick(LoadBtn, &TForm1::LoadBtnClick);
  WireClick(SaveBtn, &TForm1::SaveBtnClick);
  SetUpSheet->installEventFilter(this);
  Label31->installEventFilter(this);
}

void TForm1::WireClick(QAbstractButton* button, void (TForm1::*handler)(QObject*)) {
  connect(button, &QAbstractButton::clicked, this,
          [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
}

void TForm1::CentreOnScreen() {
  if (const QScreen* desktop = screen()) {
    QRect place = frameGeometry();
    place.moveCenter(desktop->availableGeometry().center());
    move(place.topLeft());
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (ActivationPosted) return;
  ActivationPosted = true;
  // Activation comes once, when the window is on the screen: after this
  // show, and after the Setup page's own show has raised SetupEnter.
  QTimer::singleShot(0, this, [this] { Guarded([this] { FormActivate(this); }); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A show the window system makes (a restore from the task bar) is not the
  // page being brought forward.
  if (watched == SetUpSheet && event->type() == QEvent::Show && !event->spontaneous()) {
    Guarded([this] { SetupEnter(SetUpSheet); });
  } else if (watched == Label31 && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && Label31->rect().contains(mouse->position().toPoint()))
      Guarded([this] { Label31Click(Label31); });
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    // Only the state the arriving values end in counts; the final redraw
    // meets its faults.
    if (ValuesArriving > 0 && dynamic_cast<const velmora::EMathError*>(&error)) return;
    // Floating-point faults, file errors and a throw out of memory alike end
    // the command here.
    if (OwnChanges > 0) {
      if (!PendingError) PendingError = std::current_exception();
      return;
    }
    Prompts.ShowError(ErrorBoxText(error));
  }
}

void TForm1::CommandChange(const std::function<void()>& change) {
  std::exception_ptr failure;
  ++OwnChanges;
  try {
    change();
  } catch (...) {
    failure = std::current_exception();
  }
  --OwnChanges;
  // A handler's error came first: the change only went on to fail after it.
  if (PendingError) failure = std::exchange(PendingError, nullptr);
  if (failure) std::rethrow_exception(failure);
}

void TForm1::ArrivingValues(const std::function<void()>& apply) {
  ++ValuesArriving;
  try {
    CommandChange(apply);
  } catch (...) {
    --ValuesArriving;
    throw;
  }
  --ValuesArriving;
  RedrawSetup();
}

int TForm1::UnitsItemIndex() const { return UnitsGrpButtons->checkedId(); }

void TForm1::SetUnitsItemIndex(int index) {
  if (QAbstractButton* item = UnitsGrpButtons->button(index))
    CommandChange([item] { item->setChecked(true); });
}

velmora::TModelInputs& TForm1::Inputs() { return WindowInputs; }

TFloatEdit* TForm1::EntryField(velmora::TEntry entry) const {
  using velmora::TEntry;
  switch (entry) {
    case TEntry::Edit1: return Edit1;
    case TEntry::Edit2: return Edit2;
    case TEntry::Edit3: return Edit3;
    case TEntry::Edit4: return Edit4;
    case TEntry::Edit6: return Edit6;
    case TEntry::Edit7: return Edit7;
    case TEntry::Edit8: return Edit8;
    case TEntry::Edit9: return Edit9;
    case TEntry::Edit10: return Edit10;
    case TEntry::Edit11: return Edit11;
    case TEntry::Edit12: return Edit12;
    case TEntry::Edit13: return Edit13;
    case TEntry::Edit14: return Edit14;
    case TEntry::Edit16: return Edit16;
  }
  return nullptr;
}

TSpinEdit* TForm1::SpinField(velmora::TSpin spin) const {
  using velmora::TSpin;
  switch (spin) {
    case TSpin::Maxsecs: return Maxsecs;
    case TSpin::ReturnSPS: return ReturnSPS;
    case TSpin::CalcSPRet: return CalcSPRet;
    case TSpin::Maxsecs2: return Maxsecs2;
    case TSpin::ReturnSPS2: return ReturnSPS2;
    case TSpin::CalcSPRet2: return CalcSPRet2;
  }
  return nullptr;
}

long double TForm1::TWindowInputs::EntryValue(velmora::TEntry entry) {
  return Form.EntryField(entry)->Value();
}

int32_t TForm1::TWindowInputs::SpinValue(velmora::TSpin spin) {
  return Form.SpinField(spin)->Value();
}

bool TForm1::TWindowInputs::SpringDrive() { return Form.SpringrBtn->isChecked(); }

void TForm1::FormActivate(QObject*) {
  ActivateDiagram();
  ActivateUnits();
  ActivateCatFile();
}

void TForm1::Label31Click(QObject*) {
  // The link opens the program's own notes, shipped beside it.
  QDesktopServices::openUrl(QUrl::fromLocalFile(NotesPath()));
}
