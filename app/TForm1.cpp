#include "TForm1.h"

#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QLineEdit>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPrinter>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "DecimalSeparator.h"
#include "DesignedSetup.h"
#include "DialogFolder.h"
#include "FloatText.h"
#include "PlotExport.h"
#include "ProgramFolder.h"
#include "Project.h"
#include "ReportPdf.h"
#include "TrackedThrowsWindow.h"
#include "WholeFile.h"

namespace {

// The groups of the window's menu, a line between each.
enum class TCommandGroup { Catapult, Throws, Studies, Beam };

// One command of the window: its action, with its key from anywhere in the
// window, the handler it runs, and the buttons that give it too.
struct TCommandRow {
  const char* Name;  // the action's object name
  TCommandGroup Group;
  const char* Text;  // in the menu
  QKeyCombination Key;
  const char* Tip;  // the key is added where a button shows it
  void (TForm1::*Handler)(QObject*);
  QPushButton* TForm1::*Button = nullptr;
  // The results window's button, where that window has the key too.
  QPushButton* TResultsWindow::*ResultsButton = nullptr;
};

const TCommandRow kCommands[] = {
    {"LoadAction", TCommandGroup::Catapult, "Load Catapult\u2026", Qt::CTRL | Qt::Key_O,
     "Load a catapult file", &TForm1::LoadBtnClick, &TForm1::LoadBtn},
    {"SaveAction", TCommandGroup::Catapult, "Save Catapult\u2026", Qt::CTRL | Qt::Key_S,
     "Save the catapult to its file", &TForm1::SaveBtnClick, &TForm1::SaveBtn},
    {"OpenProjectAction", TCommandGroup::Catapult, "Open project\u2026",
     Qt::CTRL | Qt::SHIFT | Qt::Key_O,
     "Open a project: the catapult with its measured throws, fit, setting chart, spread and "
     "journal",
     &TForm1::OpenProjectClick},
    {"SaveProjectAction", TCommandGroup::Catapult, "Save project\u2026",
     Qt::CTRL | Qt::SHIFT | Qt::Key_S,
     "Save the catapult with its measured throws, fit, setting chart, spread and journal as a "
     "project",
     &TForm1::SaveProjectClick},
    {"ResultsAction", TCommandGroup::Throws, "Results", Qt::CTRL | Qt::Key_R,
     "Plots of the throws, to compare and export", &TForm1::ResultsBtnClick, &TForm1::ResultsBtn},
    {"ReportAction", TCommandGroup::Throws, "Report\u2026", Qt::CTRL | Qt::Key_E,
     "Save a report of the catapult as PDF", &TForm1::ReportBtnClick, nullptr,
     &TResultsWindow::ReportBtn},
    {"PrintAction", TCommandGroup::Throws, "Print\u2026", Qt::CTRL | Qt::Key_P,
     "Print a report of the catapult", &TForm1::PrintBtnClick, nullptr,
     &TResultsWindow::PrintBtn},
    {"SpreadAction", TCommandGroup::Studies, "Spread of throws\u2026", Qt::CTRL | Qt::Key_T,
     "Throw many times with tolerances: how often it hits, what matters most, the setting that "
     "hits most often",
     &TForm1::SpreadBtnClick, &TForm1::SpreadBtn},
    {"SettingChartAction", TCommandGroup::Studies, "Setting chart\u2026", Qt::CTRL | Qt::Key_G,
     "The settings that throw to each of many targets, for each of several values of another "
     "quantity",
     &TForm1::SettingChartClick},
    {"DesignAction", TCommandGroup::Studies, "Design search\u2026", Qt::CTRL | Qt::Key_D,
     "Search a quantity's value for the furthest, the highest or a target throw",
     &TForm1::DesignBtnClick, &TForm1::DesignBtn},
    {"MeasuredAction", TCommandGroup::Studies, "Measured throws\u2026", Qt::CTRL | Qt::Key_M,
     "Fit the catapult to throws measured on the real one", &TForm1::MeasuredBtnClick,
     &TForm1::MeasuredBtn},
    {"TrackedAction", TCommandGroup::Studies, "Tracked throws\u2026", Qt::CTRL | Qt::Key_K,
     "Throws filmed and tracked frame by frame: their releases as measured throws",
     &TForm1::TrackedThrowsClick},
    {"BeamAction", TCommandGroup::Beam, "Beam shape and hardware\u2026", Qt::CTRL | Qt::Key_B,
     "The shape's values, the hardware on the beam and the pendulum test", &TForm1::BeamBtnClick,
     &TForm1::BeamBtn},
    {"PendulumAction", TCommandGroup::Beam, "Pendulum test\u2026", Qt::CTRL | Qt::Key_L,
     "The beam's moment of inertia measured on the real arm, by swinging it",
     &TForm1::PendulumTestClick},
    {"DrivesAction", TCommandGroup::Beam, "Drives\u2026", Qt::CTRL | Qt::Key_J,
     "The drives beside the first: bands and tubing by their measured curves, a counterweight, "
     "a torque table",
     &TForm1::DrivesBtnClick, &TForm1::DrivesBtn},
};

// A tip that names the key of its command.
QString TipWithKey(const QAction* action) {
  return action->toolTip() + QStringLiteral(" (") +
         action->shortcut().toString(QKeySequence::PortableText) + QLatin1Char(')');
}

// A window brought forward, shown if it was not.
void Bring(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

// An empty programFolder means the folder ProgramFolder reports. The order of the steps matters:
// setupUi makes the controls, FormCreate replaces and fills some of them, and only then does
// WireEvents connect them, so that filling them does not count as a user's edit.
TForm1::TForm1(IPrompts& prompts, const QString& programFolder)
    : ProgramDir(programFolder.isEmpty() ? ProgramFolder() : programFolder), Prompts(prompts) {
  setupUi(this);
  // The ids 0 to 3 are the units indexes used elsewhere: ShowDesignedSetup looks up a button by
  // UnitsIndex and UnitsItemIndex returns the checked id. They must therefore be set before
  // FormCreate runs, and the list must keep the order of the indexes.
  const QList<QRadioButton*> unitItems{UnitsItem0, UnitsItem1, UnitsItem2, UnitsItem3};
  for (int index = 0; index < unitItems.size(); ++index)
    UnitsGrpButtons->setId(unitItems[index], index);
  FormCreate(this);
  WireEvents();
  CentreOnScreen();
}

// Child widgets are deleted by the QWidget base, after this class's own members are gone. A signal
// or a filtered event arriving then would run a handler on destroyed members, so each child,
// however deeply nested, is cut off here first.
TForm1::~TForm1() {
  // Nothing may reach a handler while the controls are taken apart.
  for (QObject* child : findChildren<QObject*>()) {
    child->disconnect(this);
    // Harmless for the children that never had the filter; only SetUpSheet and Label31 were given
    // it.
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
  ReplaceEdit(Edit5, Ui::TForm1::Edit5);
  ReplaceEdit(Edit15, Ui::TForm1::Edit15);
  ReplaceEdit(DragCdEdit, Ui::TForm1::DragCdEdit);
  ReplaceEdit(ProjectileDiameterEdit, Ui::TForm1::ProjectileDiameterEdit);
  ReplaceEdit(AirDensityEdit, Ui::TForm1::AirDensityEdit);
  ReplaceEdit(WindSpeedEdit, Ui::TForm1::WindSpeedEdit);
  // Items in the order of TDragLaw.
  DragLawBox->addItems({QStringLiteral("as specified"), QStringLiteral("quadratic")});
  DragLawBox->setToolTip(QStringLiteral(
      "As specified: the air drag coefficient per second. Quadratic: a ball's drag, "
      "\u00bd \u03c1 Cd A v\u00b2, against the wind"));
  // Items in the order of TBeamShape.
  BeamShapeBox->addItems(
      {QStringLiteral("uniform"), QStringLiteral("tapered"), QStringLiteral("measured")});
  BeamShapeBox->setToolTip(QStringLiteral(
      "Uniform: the beam's inertia as it always was. Tapered: its mass per length changing "
      "from end to end. Measured: its inertia found on the real arm, by a pendulum test"));
  BeamWin = new TBeamDialog(
      {*this, Prompts}, [this] { return Edit3->Value(); }, [this] { return Work.UnitsIndex(); },
      [this](const velmora::TPendulumTest& test, const velmora::TPendulumResult& result) {
        Guarded([&] { UseMeasuredBeam(test, result); });
      },
      this);
  DriveWin = new TDriveDialog(
      Prompts,
      [this](std::optional<velmora::TAddedDrive> drive) { UseDrive(EditedDrive, std::move(drive)); },
      this);
  ListAddedDrives();
  ShowDesignedSetup();
  ThrowReadout = new TThrowReadoutPanel(TabSheet2);
  ThrowReadout->setGeometry(10, 213, 236, 80);
  Playback = new TPlaybackBar(Image1, Memo1, Memo2, TrackBar1, TabSheet2);
  Playback->setGeometry(516, 245, 333, 42);
  Tracer = new TPathTracerOverlay(Image1, Playback);
  ResultsBtn = new QPushButton(QStringLiteral("Results"), TabSheet2);
  ResultsBtn->setObjectName(QStringLiteral("ResultsBtn"));
  ResultsBtn->setGeometry(188, 184, 64, 25);
  DesignBtn = new QPushButton(QStringLiteral("Design\u2026"), TabSheet2);
  DesignBtn->setObjectName(QStringLiteral("DesignBtn"));
  DesignBtn->setGeometry(188, 156, 64, 25);
  MeasuredBtn = new QPushButton(QStringLiteral("Measured\u2026"), TabSheet2);
  MeasuredBtn->setObjectName(QStringLiteral("MeasuredBtn"));
  MeasuredBtn->setGeometry(104, 156, 75, 25);
  SpreadBtn = new QPushButton(QStringLiteral("Spread\u2026"), TabSheet2);
  SpreadBtn->setObjectName(QStringLiteral("SpreadBtn"));
  SpreadBtn->setGeometry(16, 156, 75, 25);
  // Below the flight's listing, where the page has room.
  WindowsBtn = new QToolButton(TabSheet2);
  WindowsBtn->setObjectName(QStringLiteral("WindowsBtn"));
  WindowsBtn->setText(QStringLiteral("Windows"));
  WindowsBtn->setToolTip(QStringLiteral("Every window and dialog, with its key"));
  WindowsBtn->setPopupMode(QToolButton::InstantPopup);
  WindowsBtn->setGeometry(749, 545, 100, 25);
  OpenDialog1.InitialDir = DialogStartFolder(ProgramDir);
  SaveDialog1.InitialDir = DialogStartFolder(ProgramDir);
  // The samples stay one click away, wherever the dialogs start.
  OpenDialog1.Places = SaveDialog1.Places = QStringList{SampleFolder(ProgramDir)};
}

// The catapult the window starts with. The handlers are not wired yet, so
// nothing is raised.
void TForm1::ShowDesignedSetup() {
  const velmora::TSetupData& designed = velmora::DesignedSetup();
  for (int entry = 0; entry < velmora::kEntryCount; ++entry)
    EntryField(static_cast<velmora::TEntry>(entry))->SetValue(designed.Entries[entry]);
  for (int spin = 0; spin < velmora::kSpinCount; ++spin)
    SpinField(static_cast<velmora::TSpin>(spin))->setValue(designed.Spins[spin]);
  (designed.SpringDrive ? SpringrBtn : RotateRBtn)->setChecked(true);
  DragLawBox->setCurrentIndex(static_cast<int>(designed.DragLaw));
  EnableDragFields();
  BeamShapeBox->setCurrentIndex(static_cast<int>(designed.BeamShape));
  EnableBeamFields();
  UnitsGrpButtons->button(designed.UnitsIndex)->setChecked(true);
}

// Only the fields the drag law reads take input.
void TForm1::EnableDragFields() {
  // The two groups are exclusive: under the quadratic law the four quantities of the ball and the
  // air take input and Edit14 does not, and under the other law it is the reverse. The labels are
  // greyed with their fields.
  const bool quadratic = DragLaw() == velmora::TDragLaw::Quadratic;
  for (QWidget* w : std::initializer_list<QWidget*>{
           DragCdEdit, DragCdLbl, ProjectileDiameterEdit, ProjectileDiameterLbl, AirDensityEdit,
           AirDensityLbl, WindSpeedEdit, WindSpeedLbl})
    w->setEnabled(quadratic);
  Edit14->setEnabled(!quadratic);
  Label17->setEnabled(!quadratic);
}

// Any index other than the quadratic one gives AsSpecified, including the -1 of a combo box with
// nothing chosen.
velmora::TDragLaw TForm1::DragLaw() const {
  return DragLawBox->currentIndex() == static_cast<int>(velmora::TDragLaw::Quadratic)
             ? velmora::TDragLaw::Quadratic
             : velmora::TDragLaw::AsSpecified;
}

// If this changes the index, the combo box raises the same signal as a user's choice, so the
// fields are enabled anew and ParamChanged runs. Setting the law already shown raises nothing.
void TForm1::SetDragLaw(velmora::TDragLaw law) { DragLawBox->setCurrentIndex(static_cast<int>(law)); }

void TForm1::EnableBeamFields() { BeamWin->EnableShape(BeamShape()); }

velmora::TBeamShape TForm1::BeamShape() const {
  switch (BeamShapeBox->currentIndex()) {
    case static_cast<int>(velmora::TBeamShape::Tapered): return velmora::TBeamShape::Tapered;
    case static_cast<int>(velmora::TBeamShape::Measured): return velmora::TBeamShape::Measured;
    default: return velmora::TBeamShape::Uniform;
  }
}

void TForm1::SetBeamShape(velmora::TBeamShape shape) {
  BeamShapeBox->setCurrentIndex(static_cast<int>(shape));
}

void TForm1::BeamBtnClick(QObject*) {
  BeamWin->ShowArm(Work.Catapult(), Work.UnitsIndex());
  Bring(*BeamWin);
}

bool TForm1::FiringWeights() const { return WeightsBox->isChecked(); }

void TForm1::SetFiringWeights(bool weights) { WeightsBox->setChecked(weights); }

void TForm1::SetAddedDrives(const std::vector<velmora::TAddedDrive>& drives) {
  if (drives == Added) return;
  Added = drives;
  ListAddedDrives();
  Guarded([this] { ParamChanged(DrivesList); });
}

// A line a drive, "2: Elastic band", and a last line for a new one while
// there is room for it.
void TForm1::ListAddedDrives() {
  const int chosen = DrivesList->currentRow();
  DrivesList->clear();
  for (size_t i = 0; i < Added.size(); ++i)
    DrivesList->addItem(QStringLiteral("%1: %2").arg(i + 2).arg(
        QString::fromUtf8(velmora::DriveRow(Added[i].Kind).PageName)));
  if (Added.size() < velmora::kMaxAddedDrives) DrivesList->addItem(QStringLiteral("(new drive)"));
  DrivesList->setCurrentRow(std::clamp(chosen, 0, DrivesList->count() - 1));
}

void TForm1::DrivesBtnClick(QObject*) {
  EditedDrive = static_cast<size_t>(std::max(DrivesList->currentRow(), 0));
  const bool adding = EditedDrive >= Added.size();
  DriveWin->Edit(adding ? velmora::TAddedDrive{} : Added[EditedDrive],
                 static_cast<int32_t>(EditedDrive) + 2, Work.UnitsIndex());
  DriveWin->RemoveBtn->setEnabled(!adding);
  Bring(*DriveWin);
}

void TForm1::UseDrive(size_t index, std::optional<velmora::TAddedDrive> drive) {
  std::vector<velmora::TAddedDrive> drives = Added;
  if (index >= drives.size()) {
    if (!drive) return;
    drives.push_back(std::move(*drive));
  } else if (drive) {
    drives[index] = std::move(*drive);
  } else {
    drives.erase(drives.begin() + static_cast<std::ptrdiff_t>(index));
  }
  SetAddedDrives(drives);
}

void TForm1::PendulumTestClick(QObject*) { BeamWin->ShowPendulum(); }

void TForm1::UseMeasuredBeam(const velmora::TPendulumTest& test,
                             const velmora::TPendulumResult& result) {
  SetBeamShape(velmora::TBeamShape::Measured);
  EntryField(velmora::TEntry::MeasuredInertia)->SetValue(result.Inertia);
  EntryField(velmora::TEntry::MeasuredCentre)->SetValue(test.CentreDist);
  Extras.SetPendulum(SetupData(), test, result);
}

// Makes the TFloatEdit from the designed line edit, which must still exist at that moment, and
// deletes the line edit afterwards. Both pointers are references to the members themselves, so
// field ends up at the new control and the Ui pointer becomes null instead of dangling.
void TForm1::ReplaceEdit(TFloatEdit*& field, QLineEdit*& designed) {
  field = TFloatEdit::CreateFromEdit({*this, Prompts}, designed);
  delete designed;
  designed = nullptr;
}

void TForm1::WireEvents() {
  for (TFloatEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11,
                            Edit13, Edit14, Edit16, Edit5, Edit15, DragCdEdit,
                            ProjectileDiameterEdit, AirDensityEdit, WindSpeedEdit}) {
    connect(field, &TFloatEdit::Changed, this,
            [this, field] { Guarded([&] { ParamChanged(field); }); });
  }
  // A drive button counts as clicked only when it becomes checked.
  for (QRadioButton* drive : {RotateRBtn, SpringrBtn}) {
    connect(drive, &QRadioButton::toggled, this, [this, drive](bool checked) {
      if (checked) Guarded([&] { ParamChanged(drive); });
    });
  }
  connect(DragLawBox, &QComboBox::currentIndexChanged, this, [this] {
    EnableDragFields();
    Guarded([this] { ParamChanged(DragLawBox); });
  });
  // The beam dialog's fields.
  for (int entry = static_cast<int>(velmora::TEntry::TaperRatio); entry < velmora::kEntryCount;
       ++entry) {
    TFloatEdit* field = BeamWin->Field(static_cast<velmora::TEntry>(entry));
    connect(field, &TFloatEdit::Changed, this,
            [this, field] { Guarded([&] { ParamChanged(field); }); });
  }
  connect(BeamShapeBox, &QComboBox::currentIndexChanged, this, [this] {
    EnableBeamFields();
    Guarded([this] { ParamChanged(BeamShapeBox); });
  });
  connect(WeightsBox, &QCheckBox::toggled, this,
          [this] { Guarded([this] { ParamChanged(WeightsBox); }); });
  connect(DrivesList, &QListWidget::itemDoubleClicked, this,
          [this] { Guarded([this] { DrivesBtnClick(DrivesList); }); });
  connect(UnitsGrpButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) Guarded([this] { UnitsGrpClick(UnitsGrp); });
  });
  WireClick(FireBtn, &TForm1::FireBtnClick);
  WireClick(Button2, &TForm1::FireBtnClick);
  WireClick(ResetBtn, &TForm1::ResetBtnClick);
  MakeCommands();
  SetUpSheet->installEventFilter(this);
  Label31->installEventFilter(this);
}

void TForm1::WireClick(QAbstractButton* button, void (TForm1::*handler)(QObject*)) {
  connect(button, &QAbstractButton::clicked, this,
          [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
}

void TForm1::MakeCommands() {
  auto* menu = new QMenu(WindowsBtn);
  menu->setToolTipsVisible(true);
  std::optional<TCommandGroup> group;
  for (const TCommandRow& row : kCommands) {
    auto* action = new QAction(QString::fromUtf8(row.Text), this);
    action->setObjectName(QString::fromLatin1(row.Name));
    action->setShortcut(QKeySequence(row.Key));
    action->setToolTip(QString::fromUtf8(row.Tip));
    connect(action, &QAction::triggered, this,
            [this, action, handler = row.Handler] { Guarded([&] { (this->*handler)(action); }); });
    addAction(action);
    if (group && *group != row.Group) menu->addSeparator();
    group = row.Group;
    menu->addAction(action);
    if (row.Button) {
      QPushButton* button = this->*row.Button;
      button->setToolTip(TipWithKey(action));
      WireClick(button, row.Handler);
    }
    CommandActions << action;
  }
  WindowsBtn->setMenu(menu);
}

QList<QAction*> TForm1::Commands() const { return CommandActions; }

void TForm1::CentreOnScreen() {
  // The available area leaves out the task bar, and the frame's corner is what move expects of a
  // window. With an area of 1920 by 1040 at the origin and a frame of 900 by 600, the window goes
  // to 510, 220.
  if (const QScreen* desktop = screen()) {
    QRect place = frameGeometry();
    place.moveCenter(desktop->availableGeometry().center());
    move(place.topLeft());
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event comes again whenever the window is hidden and shown or restored; the flag keeps
  // FormActivate to a single run.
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
    // Acts like a button: the left button must be released while still over the label, so dragging
    // off it gives the click up. The position is relative to the label, as its rect is.
    if (mouse->button() == Qt::LeftButton && Label31->rect().contains(mouse->position().toPoint()))
      Guarded([this] { Label31Click(Label31); });
  }
  // Events are watched and not swallowed; the page and the label still handle them as usual.
  return QWidget::eventFilter(watched, event);
}

void TForm1::Guarded(const std::function<void()>& body) { Work.Guarded(body); }

void TForm1::CommandChange(const std::function<void()>& change) { Work.CommandChange(change); }

// Gives -1 when no units button is checked.
int TForm1::UnitsItemIndex() const { return UnitsGrpButtons->checkedId(); }

// An index without a button is ignored. The change goes through CommandChange because it comes
// from the program and not from a click.
void TForm1::SetUnitsItemIndex(int index) {
  if (QAbstractButton* item = UnitsGrpButtons->button(index))
    CommandChange([item] { item->setChecked(true); });
}

namespace {

// Each quantity of the Setup page: its entry field and the label beside it.
struct TQuantityControls {
  velmora::TEntry Entry;
  // Pointers to members, not to controls: the table is constant and needs no window, and a given
  // form supplies the control through this->*. The field is this class's TFloatEdit, while the
  // label is still the one of the Ui base.
  TFloatEdit* TForm1::*Field;
  QLabel* Ui::TForm1::*Label;
};

constexpr TQuantityControls kQuantities[] = {
    {velmora::TEntry::InitialAngle, &TForm1::Edit1, &Ui::TForm1::Label1},
    {velmora::TEntry::Force, &TForm1::Edit2, &Ui::TForm1::Label2},
    {velmora::TEntry::Gravity, &TForm1::Edit3, &Ui::TForm1::Label20},
    {velmora::TEntry::ProjectileMass, &TForm1::Edit4, &Ui::TForm1::Label21},
    {velmora::TEntry::FinalAngle, &TForm1::Edit6, &Ui::TForm1::Label10},
    {velmora::TEntry::ForceDist, &TForm1::Edit7, &Ui::TForm1::Label4},
    {velmora::TEntry::ProjectileDist, &TForm1::Edit8, &Ui::TForm1::Label8},
    {velmora::TEntry::BeamLength, &TForm1::Edit9, &Ui::TForm1::Label9},
    {velmora::TEntry::SpringFixedX, &TForm1::Edit10, &Ui::TForm1::Label22},
    {velmora::TEntry::SpringFixedY, &TForm1::Edit11, &Ui::TForm1::Label11},
    {velmora::TEntry::BeamMass, &TForm1::Edit12, &Ui::TForm1::Label12},
    {velmora::TEntry::SpringK, &TForm1::Edit13, &Ui::TForm1::Label15},
    {velmora::TEntry::DragCoef, &TForm1::Edit14, &Ui::TForm1::Label17},
    {velmora::TEntry::PivotHeight, &TForm1::Edit16, &Ui::TForm1::Label28},
    {velmora::TEntry::PivotDiameter, &TForm1::Edit5, &Ui::TForm1::PivotDiameterUnit},
    {velmora::TEntry::BearingFriction, &TForm1::Edit15, &Ui::TForm1::Label24},
    {velmora::TEntry::DragCd, &TForm1::DragCdEdit, &Ui::TForm1::DragCdLbl},
    {velmora::TEntry::ProjectileDiameter, &TForm1::ProjectileDiameterEdit,
     &Ui::TForm1::ProjectileDiameterLbl},
    {velmora::TEntry::AirDensity, &TForm1::AirDensityEdit, &Ui::TForm1::AirDensityLbl},
    {velmora::TEntry::WindSpeed, &TForm1::WindSpeedEdit, &Ui::TForm1::WindSpeedLbl},
};

// The beam's shape's values and hardware follow, in their dialog.
constexpr int kPageQuantities = static_cast<int>(velmora::TEntry::TaperRatio);

static_assert(
    [] {
      for (int i = 0; i < kPageQuantities; ++i)
        if (kQuantities[i].Entry != static_cast<velmora::TEntry>(i)) return false;
      return std::size(kQuantities) == kPageQuantities;
    }(),
    "the table is in the order of TEntry");

const TQuantityControls& ControlsOf(velmora::TEntry entry) {
  return kQuantities[static_cast<int>(entry)];
}

}  // namespace

TFloatEdit* TForm1::EntryField(velmora::TEntry entry) const {
  if (TBeamDialog::Holds(entry)) return BeamWin->Field(entry);
  return this->*ControlsOf(entry).Field;
}

QLabel* TForm1::EntryLabel(velmora::TEntry entry) const {
  if (TBeamDialog::Holds(entry)) return BeamWin->Label(entry);
  return this->*ControlsOf(entry).Label;
}

// The null return is reached only by a number that names no TSpin; callers here use the result
// without testing it, so they must pass a valid one.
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

void TForm1::OpenAtStart(const QString& path) { Work.OpenAtStart(LocalPath(path)); }

void TForm1::FormActivate(QObject*) {
  const QString userConfigDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  // When SampleFolder gives the program's folder itself, the last argument below is true; where
  // the samples lie elsewhere, the program counts as installed.
  const QString samples = SampleFolder(ProgramDir);
  // An installed program keeps its settings with the user, even where its
  // folder could be written (root's).
  Work.FormActivate({LocalPath(ProgramDir), LocalPath(userConfigDir), LocalPath(samples),
                     samples == ProgramDir});
  // The settings file is known from here on.
  if (const QString folder = RememberedDialogFolder(ResultsSettingsFile()); !folder.isEmpty())
    OpenDialog1.InitialDir = SaveDialog1.InitialDir = folder;
}

void TForm1::DialogChose(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
  OpenDialog1.InitialDir = SaveDialog1.InitialDir = folder;
  try {
    RememberDialogFolder(ResultsSettingsFile(), folder);
  } catch (const velmora::EFileWriteError& e) {
    Prompts.ShowError(UnableToWrite(ResultsSettingsFile(), e));
  }
}

void TForm1::ParamChanged(QObject*) {
  Work.ParamChanged();
  if (BeamWin->isVisible()) BeamWin->ShowArm(Work.Catapult(), Work.UnitsIndex());
}

void TForm1::SetupEnter(QObject*) { Work.SetupEnter(); }

void TForm1::ResetBtnClick(QObject*) { Work.ResetBtnClick(); }

void TForm1::FireBtnClick(QObject*) { Work.FireBtnClick(); }

void TForm1::SaveBtnClick(QObject*) { Work.SaveBtnClick(); }

void TForm1::LoadBtnClick(QObject*) { Work.LoadBtnClick(); }

void TForm1::UnitsGrpClick(QObject*) { Work.UnitsGrpClick(); }

void TForm1::Label31Click(QObject*) {
  // The link opens the program's own notes, shipped beside it.
  QDesktopServices::openUrl(QUrl::fromLocalFile(NotesPath()));
}

void TForm1::LoadCatapult(const QString& path) { Work.LoadCatapult(LocalPath(path)); }

// Sits beside Work's settings file: with /a/b/x.ini the answer is /a/b/VelmoraResults.ini. It is
// empty while that file has no name, which is the case before FormActivate.
QString TForm1::ResultsSettingsFile() const {
  if (Work.IniFileName().empty()) return {};
  return QFileInfo(FromLocalPath(Work.IniFileName())).absolutePath() +
         QStringLiteral("/VelmoraResults.ini");
}

TResultsWindow& TForm1::Results() {
  if (!ResultsWin) {
    ResultsWin = new TResultsWindow(Prompts, ResultsSettingsFile(), this);
    for (qsizetype i = 0; i < CommandActions.size(); ++i) {
      const TCommandRow& row = kCommands[i];
      if (!row.ResultsButton) continue;
      // One action, so one key, in either window.
      ResultsWin->addAction(CommandActions[i]);
      QPushButton* button = ResultsWin->*row.ResultsButton;
      button->setToolTip(TipWithKey(CommandActions[i]));
      WireClick(button, row.Handler);
    }
  }
  return *ResultsWin;
}

// The file name with its extension but without folders, or empty when the catapult has no file.
std::string TForm1::ReportName() const {
  return Work.CatFileName().empty()
             ? std::string()
             : QFileInfo(FromLocalPath(Work.CatFileName())).fileName().toStdString();
}

// Reads the page at the moment of the call, so later edits do not reach this report. ResultsWin is
// tested instead of calling Results, which would create the window just to find it empty; without
// it the report gets no compared throws and an empty journal.
void TForm1::GatherReport(TReportGathering::TReady ready) {
  Reporting.Start(SetupData(), ReportName(), ::DecimalSeparator(), Extras,
                  ResultsWin ? ResultsWin->Compared() : std::vector<velmora::TComparedThrow>{},
                  ResultsWin ? ResultsWin->Journal() : velmora::TThrowJournal(),
                  std::move(ready));
}

void TForm1::ReportBtnClick(QObject*) {
  // One report at a time; the one under way shows its progress.
  if (Reporting.Gathering()) return;
  // Suggested by the catapult's name, in the folder of the last report or
  // else of the catapult.
  const QFileInfo catapult(FromLocalPath(Work.CatFileName()));
  // Only the first report takes its folder from the catapult or the dialogs; later ones start
  // where the last was saved. For a catapult file a.b.cat the suggested name is a.b.pdf, since
  // only the last extension is dropped, and without a file it is Catapult.pdf.
  if (ReportFolder.isEmpty())
    ReportFolder = Work.CatFileName().empty() ? SaveDialog1.InitialDir : catapult.absolutePath();
  ReportDialog.InitialDir =
      ReportFolder + QLatin1Char('/') +
      (Work.CatFileName().empty() ? QStringLiteral("Catapult") : catapult.completeBaseName()) +
      QStringLiteral(".pdf");
  const std::optional<QString> path = Prompts.ChooseFileToSave(ReportDialog);
  if (!path) return;
  ReportFolder = QFileInfo(*path).absolutePath();
  // The path is copied into the lambda, which may run after this method has returned.
  GatherReport([this, path = *path](const velmora::TReportContents& report) {
    QString error;
    if (!WriteReportPdf(report, ReportDate(), path, error))
      Prompts.ShowError(error + QLatin1Char('.'));
  });
}

void TForm1::PrintBtnClick(QObject*) {
  // Shared because the printer must outlive this method and a std::function needs a copyable body,
  // which a QPrinter held by value would not allow.
  if (Reporting.Gathering()) return;
  // The printer is chosen first, and painted once the report is made.
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  SetUpReportPage(*printer);
  printer->setDocName(QString::fromStdString(velmora::ReportTitle(ReportName())));
  if (!Prompts.ChoosePrinter(*printer)) return;
  GatherReport([this, printer](const velmora::TReportContents& report) {
    if (!PaintReport(*printer, report, ReportDate())) {
      // The output file name is set when the user prints to a file; the message then names that
      // file instead of the printer.
      const QString target = printer->outputFileName().isEmpty() ? printer->printerName()
                                                                 : printer->outputFileName();
      Prompts.ShowError(QStringLiteral("Unable to print to ") + target + QLatin1Char('.'));
    }
  });
}

velmora::TSetupData TForm1::SetupData() {
  velmora::TSetupData data{};
  for (int entry = 0; entry < velmora::kEntryCount; ++entry)
    data.Entries[entry] = SetupPage.EntryValue(static_cast<velmora::TEntry>(entry));
  for (int spin = 0; spin < velmora::kSpinCount; ++spin)
    data.Spins[spin] = SetupPage.SpinValue(static_cast<velmora::TSpin>(spin));
  data.SpringDrive = SetupPage.SpringDrive();
  data.DragLaw = SetupPage.DragLaw();
  data.BeamShape = SetupPage.BeamShape();
  data.UnitsIndex = Work.UnitsIndex();
  return data;
}

void TForm1::ApplyDesignValue(const velmora::TDesignQuantity& quantity, long double value) {
  // The field's own change raises its handler, as typing does.
  EntryField(quantity.Entry)->SetValue(value);
}

// Made on first use and kept, so its entries survive closing. The dialog gets functions in place
// of the page: one reads it afresh at each call, the other writes a found value.
TDesignDialog& TForm1::Design() {
  if (!DesignWin) {
    DesignWin = new TDesignDialog(
        [this] { return SetupData(); },
        [this](const velmora::TDesignQuantity& q, long double value) {
          Guarded([&] { ApplyDesignValue(q, value); });
        },
        ::DecimalSeparator(), this);
    connect(DesignWin, &TDesignDialog::ChartWanted, this,
            [this] { Guarded([this] { SettingChartClick(DesignWin->ChartBtn); }); });
    // A target range searched for is the one to hit on the Fire! page.
    connect(DesignWin, &TDesignDialog::SearchFinished, this, [this] {
      // Goal and target are read when the search ends. A target-range search with 50 entered marks
      // the point 50 with a half-width of 0, in the current length unit; another goal, or text
      // that is not a number, removes the mark.
      const bool aimed = DesignWin->GoalBox->currentIndex() ==
                         static_cast<int>(velmora::TDesignGoal::TargetRange);
      const std::optional<long double> target =
          velmora::ParseFloat(DesignWin->TargetEdit->text().toStdString(), ::DecimalSeparator());
      if (aimed && target)
        Tracer->SetTarget(TPathTracerOverlay::TTarget{*target, 0, Work.LengthUnit()});
      else
        Tracer->SetTarget(std::nullopt);
    });
  }
  return *DesignWin;
}

TSpreadWindow& TForm1::Spread() {
  if (!SpreadWin) {
    SpreadWin = new TSpreadWindow(
        [this] { return SetupData(); },
        [this](velmora::TEntry entry, long double value) {
          // The field's own change raises its handler, as typing does.
          Guarded([&] { EntryField(entry)->SetValue(value); });
        },
        Prompts, ::DecimalSeparator(), this);
    connect(SpreadWin, &TSpreadWindow::TolerancesChanged, this, [this] {
      if (ChartWin) ChartWin->TolerancesChanged();
    });
    // A run's landing zone is the band to hit on the Fire! page's ground.
    connect(SpreadWin, &TSpreadWindow::WorkFinished, this, [this] {
      const std::optional<TSpreadRun>& run = SpreadWin->LastRun();
      if (run && run->Zone)
        Tracer->SetTarget(TPathTracerOverlay::TTarget{run->Zone->Centre, run->Zone->HalfWidth,
                                                      Work.LengthUnit()});
      if (run)
        Extras.SetSpread(run->Page, run->Study.Tolerances, run->Throws, run->Statistics,
                         run->Zone, run->Study.Seed);
    });
  }
  return *SpreadWin;
}

void TForm1::SpreadBtnClick(QObject*) {
  TSpreadWindow& window = Spread();
  window.ShowPage();
  Bring(window);
}

void TForm1::DesignBtnClick(QObject*) { Bring(Design()); }

TSettingChartWindow& TForm1::SettingChart() {
  if (!ChartWin) {
    ChartWin = new TSettingChartWindow([this] { return SetupData(); }, Prompts,
                                       ::DecimalSeparator(), this);
    ChartWin->SetToleranceSource(
        [this] { return SpreadWin ? SpreadWin->GivenTolerances() : TGivenTolerances{}; });
    ChartWin->SetSheetSource([this] {
      return TSettingChartWindow::TSheetSource{ReportName(), Extras.Measured()};
    });
    if (MeasuredWin && MeasuredWin->Result())
      ChartWin->SetThrowScatter(velmora::ScatterOfThrows(*MeasuredWin->Result()));
    connect(ChartWin, &TSettingChartWindow::ReportWanted, this, [this] {
      const TChartRun& run = *ChartWin->LastChart();
      Extras.SetChart(run.Page, run.Study, run.Chart);
    });
  }
  return *ChartWin;
}

void TForm1::SettingChartClick(QObject*) { Bring(SettingChart()); }

TMeasuredThrowsWindow& TForm1::Measured() {
  if (!MeasuredWin) {
    MeasuredWin = new TMeasuredThrowsWindow(
        Prompts, [this] { return SetupData(); },
        [this](velmora::TEntry entry, long double value) {
          Guarded([&] { EntryField(entry)->SetValue(value); });
        },
        ::DecimalSeparator(), this);
    connect(MeasuredWin, &TMeasuredThrowsWindow::FitFinished, this, [this] {
      if (const std::optional<velmora::TCalibration>& fit = MeasuredWin->Result()) {
        Extras.SetMeasured(MeasuredWin->ResultPage(), *fit, MeasuredWin->TrackedFits());
        if (ChartWin) ChartWin->SetThrowScatter(velmora::ScatterOfThrows(*fit));
      }
    });
    // Its own values typed in make no change the fit came before.
    connect(MeasuredWin, &TMeasuredThrowsWindow::FitApplied, this, [this] {
      if (const std::optional<velmora::TCalibration>& fit = MeasuredWin->Result())
        Extras.SetMeasured(SetupData(), *fit, MeasuredWin->TrackedFits());
    });
  }
  return *MeasuredWin;
}

void TForm1::MeasuredBtnClick(QObject*) { Bring(Measured()); }

void TForm1::TrackedThrowsClick(QObject*) { Bring(Measured().Tracked()); }

void TForm1::ResultsBtnClick(QObject*) { Bring(Results()); }

void TForm1::closeEvent(QCloseEvent* event) {
  // A throw being animated must not hold the window, nor the program's exit,
  // in its pause.
  Work.EndAnimation();
  Reporting.Cancel();
  if (ResultsWin) ResultsWin->close();
  // Each study window stops its study as it closes.
  if (MeasuredWin) MeasuredWin->close();
  if (DesignWin) DesignWin->close();
  if (ChartWin) ChartWin->close();
  if (SpreadWin) SpreadWin->close();
  QWidget::closeEvent(event);
}

void TForm1::OpenProjectClick(QObject*) {
  TFileDialogSettings dialog = ProjectDialog;
  dialog.Title = QStringLiteral("Open a project");
  dialog.OverwritePrompt = false;
  if (const std::optional<QString> path = Prompts.ChooseFileToOpen(dialog)) OpenProject(*path);
}

void TForm1::SaveProjectClick(QObject*) {
  TFileDialogSettings dialog = ProjectDialog;
  dialog.Title = QStringLiteral("Save the project");
  if (const std::optional<QString> path = Prompts.ChooseFileToSave(dialog)) SaveProject(*path);
}

void TForm1::SaveProject(const QString& path) {
  Guarded([&] {
    velmora::TProject project;
    project.CatFile = Work.CatFileName();
    project.Catapult = velmora::CatapultText(SetupData());
    if (MeasuredWin) {
      try {
        project.Measured = MeasuredWin->ThrowsCsv();
      } catch (const std::invalid_argument& e) {
        Prompts.ShowError(QStringLiteral("The measured throws cannot be kept: ") +
                          QString::fromStdString(e.what()) +
                          QStringLiteral("; the project was not saved."));
        return;
      }
    }
    project.Fit = Extras.Measured();
    // The latest chart made, whether or not it went into the report.
    if (ChartWin && ChartWin->LastChart()) {
      const TChartRun& run = *ChartWin->LastChart();
      project.Chart = velmora::TReportChart{run.Page, run.Study, run.Chart};
    } else {
      project.Chart = Extras.Chart();
    }
    project.Spread = Extras.Spread();
    if (ResultsWin) project.Journal = ResultsWin->Journal();
    try {
      velmora::SaveProject(QFile::encodeName(path).toStdString(), project);
    } catch (const velmora::EFileWriteError& e) {
      Prompts.ShowError(QString::fromStdString(e.Explained()) + QLatin1Char('.'));
      return;
    }
    DialogChose(path);
  });
}

void TForm1::OpenProject(const QString& path) {
  Guarded([&] {
    velmora::TOpenedProject opened;
    try {
      opened = velmora::OpenProject(QFile::encodeName(path).toStdString());
    } catch (const velmora::EProjectRefused& e) {
      Prompts.ShowError(QString::fromLocal8Bit(e.what()) + QLatin1Char('.'));
      return;
    }
    const velmora::TProject& project = opened.Project;
    Work.LoadCatapult(project.CatFile, velmora::TIniReader(project.Catapult));
    // Declined at "Save current catapult first?": nothing of the project
    // is taken.
    if (Work.Modified()) return;
    DialogChose(path);
    Extras = velmora::ProjectExtras(project);
    Results().TakeJournal(project.Journal);
    if (!project.Measured.empty() || MeasuredWin) Measured().TakeThrowsCsv(project.Measured);
    if (project.Chart) SettingChart().ShowChart(*project.Chart);
    if (project.Spread) Spread().TakeSettings(*project.Spread);
    QString leftOut;
    for (const std::string& why : opened.LeftOut)
      leftOut += QString::fromStdString(why) + QStringLiteral(".\n");
    if (!leftOut.isEmpty())
      Prompts.ShowMessage(path + QStringLiteral(" opened without a part:\n") + leftOut.trimmed());
  });
}
