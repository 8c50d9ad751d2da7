#include "WindowPorts.h"

#include <QFile>
#include <QFileInfo>

#include "DecimalSeparator.h"
#include "DrawingPainter.h"
#include "NumEdit2.h"
#include "ResultsWindow.h"
#include "SpinEdit.h"
#include "Units.h"
#include "ThrowProgress.h"
#include "ThrowReadout.h"
#include "ThrowReadoutPanel.h"
#include "WindowAnimation.h"
#include "ui_TForm1.h"

// Encodes as Qt does for file names, so the bytes can be handed to plain file functions.
// FromLocalPath is the way back.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromLocalPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

namespace {

TCanvasImage* Picture(TPortedWindow& form, velmora::TImage image) {
  return image == velmora::TImage::Image1 ? form.Designed().Image1 : form.Designed().Image2;
}

const QString kCatNameCaption = QStringLiteral("Current Catapult - ");

}  // namespace

long double TWindowSetupPage::EntryValue(velmora::TEntry entry) {
  return Form.EntryField(entry)->Value();
}

int32_t TWindowSetupPage::SpinValue(velmora::TSpin spin) { return Form.SpinField(spin)->Value(); }

bool TWindowSetupPage::SpringDrive() { return Form.Designed().SpringrBtn->isChecked(); }

velmora::TDragLaw TWindowSetupPage::DragLaw() { return Form.DragLaw(); }
velmora::TBeamShape TWindowSetupPage::BeamShape() { return Form.BeamShape(); }

int32_t TWindowSetupPage::UnitsIndex() { return Form.UnitsItemIndex(); }

void TWindowSetupPage::SetEntryValue(velmora::TEntry entry, long double value) {
  Form.EntryField(entry)->SetValue(value);
}

void TWindowSetupPage::SetSpringDrive(bool spring) {
  // The two buttons share their group box, so checking one unchecks the
  // other.
  (spring ? Form.Designed().SpringrBtn : Form.Designed().RotateRBtn)->setChecked(true);
}

void TWindowSetupPage::SetDragLaw(velmora::TDragLaw law) { Form.SetDragLaw(law); }
void TWindowSetupPage::SetBeamShape(velmora::TBeamShape shape) { Form.SetBeamShape(shape); }

std::vector<velmora::TAddedDrive> TWindowSetupPage::AddedDrives() { return Form.AddedDrives(); }
bool TWindowSetupPage::FiringWeights() { return Form.FiringWeights(); }
void TWindowSetupPage::SetAddedDrives(const std::vector<velmora::TAddedDrive>& drives) {
  Form.SetAddedDrives(drives);
}
void TWindowSetupPage::SetFiringWeights(bool weights) { Form.SetFiringWeights(weights); }

void TWindowSetupPage::SetSpinValue(velmora::TSpin spin, int32_t value) {
  Form.SpinField(spin)->setValue(value);
}

void TWindowSetupPage::SetUnitsIndex(int32_t index) {
  if (QAbstractButton* item = Form.Designed().UnitsGrpButtons->button(index))
    item->setChecked(true);
}

void TWindowSetupPage::ShowUnitCaptions(int32_t index) {
  // Only the labels are rewritten; the numbers in the entry fields are left as they are.
  for (const velmora::TUnitCaption& caption : velmora::UnitCaptions(index)) {
    Form.EntryLabel(caption.Entry)->setText(QString::fromStdString(caption.Text));
  }
}

void TWindowSetupPage::ShowCatFileName(const std::string& path) {
  const QString shown = FromLocalPath(path);
  Form.Designed().CatNameLbl->setText(kCatNameCaption + shown);
  // The strip may show only part of a long path.
  Form.Designed().CatNameLbl->setToolTip(shown);
}

void TWindowSetupPage::ShowFirePage() {
  Form.Designed().PageControl1->setCurrentWidget(Form.Designed().TabSheet2);
}

// The leading :: reaches the free function; without it the method would call itself.
char TWindowSetupPage::DecimalSeparator() { return ::DecimalSeparator(); }

int32_t TWindowPictures::ImageWidth(velmora::TImage image) { return Picture(Form, image)->width(); }

int32_t TWindowPictures::ImageHeight(velmora::TImage image) {
  return Picture(Form, image)->height();
}

void TWindowPictures::PaintImage(velmora::TImage image, const velmora::TDrawing& drawing) {
  TCanvasImage* target = Picture(Form, image);
  velmora::PaintDrawing(target->Canvas(), drawing);
  target->update();
}

std::unique_ptr<velmora::TThrowView> TWindowPictures::StartThrowView() {
  Ui::TForm1& designed = Form.Designed();
  return std::make_unique<TWindowAnimation>(designed.Image1, designed.Memo1, designed.Memo2,
                                            designed.TrackBar1, Form.Player(),
                                            Form.FramePaintInterval());
}

std::unique_ptr<velmora::TThrowProgress> TWindowThrowPresenter::StartThrowProgress() {
  return std::make_unique<TWindowThrowProgress>(Window, AfterMs, EveryMs);
}

void TWindowThrowPresenter::ListThrow(const velmora::TThrowSummary& summary,
                                      const velmora::TSetupData& thrown,
                                      const velmora::TCatapult& catapult) {
  Form.Results().AddThrow(catapult, summary, thrown, ::DecimalSeparator());
}

void TWindowThrowPresenter::ShowThrowSummary(const velmora::TThrowSummary& answer,
                                             const std::optional<velmora::TThrowSummary>& animated,
                                             const velmora::TSetupData& thrown,
                                             const velmora::TCatapult&) {
  const char separator = ::DecimalSeparator();
  Form.Readout().Show(animated
                              ? velmora::ReadoutOf(answer, *animated, thrown.UnitsIndex, separator)
                              : velmora::ReadoutOf(answer, thrown.UnitsIndex, separator));
}

void TWindowThrowPresenter::ClearThrowSummary() {
  Form.Readout().Clear();
  Form.Player().ThrowCleared();
}

bool TWindowPrompts::AskYesNo(const std::string& question) {
  return Prompts.AskYesNo(QString::fromStdString(question));
}

velmora::TAnswer TWindowPrompts::AskYesNoCancel(const std::string& question) {
  return Prompts.AskYesNoCancel(QString::fromStdString(question));
}

void TWindowPrompts::ShowMessage(const std::string& text) {
  Prompts.ShowMessage(FromLocalPath(text));
}

void TWindowPrompts::ShowError(const std::string& text) {
  // Texts that name a file carry its path in the file system's bytes.
  Prompts.ShowError(FromLocalPath(text));
}

std::optional<std::string> TWindowPrompts::ChooseCatapultToLoad() {
  const std::optional<QString> path = Prompts.ChooseFileToOpen(LoadDialog);
  if (!path) return std::nullopt;
  Form.DialogChose(*path);
  return LocalPath(*path);
}

std::optional<std::string> TWindowPrompts::ChooseCatapultToSave() {
  // The catapult's own name to begin with, so that a save under another
  // name starts from it.
  TFileDialogSettings dialog = SaveDialog;
  dialog.InitialDir += QFileInfo(FromLocalPath(Form.CatapultFile())).fileName();
  const std::optional<QString> path = Prompts.ChooseFileToSave(dialog);
  if (!path) return std::nullopt;
  Form.DialogChose(*path);
  return LocalPath(*path);
}
