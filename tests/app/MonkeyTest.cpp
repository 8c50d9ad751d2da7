// A monkey at the window: a long stream of random clicks, keys, page turns
// and slider moves, drawn from a generator with a fixed starting value so every run
// sends the same stream, many of them while a throw is being animated. The
// monkey plans the answer to every question before the click that brings it,
// so a question it did not foresee, or one that never came, shows at once.
// Between its events, and at the end, the window must still hang together:
// it answers, its fields read, its panes list the samples it holds, and a
// throw of known entries lists what a freshly started window lists.
#include <QFile>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "DecimalSeparator.h"
#include "FloatText.h"
#include "ThrowTest.h"

namespace {

using Kind = ScriptedPrompts::Kind;
using velmora::TEntry;
using velmora::TSpin;

// How often each kind of action is picked.
struct TMix {
  int Fire = 0;
  int CockIt = 0;
  int Load = 0;
  int Save = 0;
  int Drive = 0;
  int Units = 0;
  int Entry = 0;
  int Spin = 0;
  int Page = 0;
  int Slider = 0;
};

struct TStream {
  uint32_t StartValue = 0;
  int Events = 0;        // how many mouse and key events to send
  TMix AtRest;           // while no throw is being animated
  TMix DuringThrows;     // from inside the pauses of a running throw
  double ChainChance = 0;  // that a Fire! at rest brings events into its throw
  int LongestChain = 0;
};

// Small enough that a throw stays short, as a user who wants to watch many
// throws would set them.
struct TSpinCap {
  TSpin Spin;
  int Most;
};
constexpr TSpinCap kSpinCaps[] = {
    {TSpin::Maxsecs, 1},   {TSpin::ReturnSPS, 10},  {TSpin::CalcSPRet, 10},
    {TSpin::Maxsecs2, 1},  {TSpin::ReturnSPS2, 10}, {TSpin::CalcSPRet2, 10},
};

// The files the monkey loads and saves, all in the program's own folder.
const char* const kLoadNames[] = {"Sample.cat", "Rotational.cat", "SpringUp.cat", "SpringDown.cat",
                                  "Odd.cat",    "Garbage.cat",    "Missing.cat",  "Monkey0.cat",
                                  "Monkey1.cat", "Monkey2.cat"};
const char* const kSaveNames[] = {"Monkey0.cat", "Monkey1.cat", "Monkey2.cat", "Rotational.cat",
                                  "No such folder/Monkey.cat"};

// The entry fields by their layout names, in the order of TEntry.
const char* const kEntryNames[] = {"Edit1", "Edit2",  "Edit3",  "Edit4",  "Edit6",
                                   "Edit7", "Edit8",  "Edit9",  "Edit10", "Edit11",
                                   "Edit12", "Edit13", "Edit14", "Edit16",
                                   "Edit5", "Edit15", "DragCdEdit", "ProjectileDiameterEdit",
                                   "AirDensityEdit", "WindSpeedEdit",
                                   // in the beam dialog
                                   "TaperRatio", "MeasuredInertia", "MeasuredCentre",
                                   "HardwareMass1", "HardwareDist1", "HardwareMass2",
                                   "HardwareDist2", "HardwareMass3", "HardwareDist3"};
static_assert(std::size(kEntryNames) == velmora::kEntryCount);

bool ShowsNoNumber(const QString& text) {
  return text.contains(QLatin1String("nan"), Qt::CaseInsensitive) ||
         text.contains(QLatin1String("inf"), Qt::CaseInsensitive);
}

class TMonkey {
 public:
  TMonkey(TForm1& form, ScriptedPrompts& prompts, QString folder, const TStream& stream)
      : Form(form), Prompts(prompts), Folder(std::move(folder)), Stream(stream),
        Random(stream.StartValue), Tracing(std::getenv("VELMORA_MONKEY_TRACE") != nullptr) {}

  void Run() {
    constexpr int kCheckEvery = 150;
    int nextCheck = kCheckEvery;
    while (Events < Stream.Events && !Stopped) {
      Act(Stream.AtRest);
      if (Events >= nextCheck && !Stopped) {
        ExpectConsistent();
        StopOnFailure();
        nextCheck += kCheckEvery;
      }
    }
    if (!Stopped) ExpectConsistent();
    StopOnFailure();
  }

  // Every field reads as a number or reports that it is none, every spin
  // value lies in its range, a unit system is chosen, and nothing shows a
  // number that is none.
  void ExpectConsistent() {
    QCoreApplication::processEvents();
    const char separator = DecimalSeparator();
    for (int i = 0; i < velmora::kEntryCount; ++i) {
      TFloatEdit* field = Form.EntryField(static_cast<TEntry>(i));
      const QString text = field->text();
      SCOPED_TRACE(std::string(kEntryNames[i]) + " shows '" + text.toStdString() + "'");
      EXPECT_FALSE(ShowsNoNumber(text));
      const std::optional<long double> number =
          velmora::ReadFieldText(text.toStdString(), separator);
      const size_t shown = Prompts.Shown().size();
      const long double value = field->Value();
      if (number) {
        EXPECT_TRUE(std::isfinite(*number));
        EXPECT_EQ(value, *number);
        EXPECT_EQ(Prompts.Shown().size(), shown);
      } else {
        EXPECT_EQ(value, 0);
        ASSERT_EQ(Prompts.Shown().size(), shown + 1);
        EXPECT_EQ(Prompts.Shown().back().kind, Kind::Message);
        EXPECT_EQ(Prompts.Shown().back().text,
                  QStringLiteral("EConvertError\r'") + text +
                      QStringLiteral("' is not a valid floating point value"));
      }
    }
    for (int i = 0; i < velmora::kSpinCount; ++i) {
      TSpinEdit* spin = Form.SpinField(static_cast<TSpin>(i));
      SCOPED_TRACE(spin->objectName().toStdString() + " shows '" + spin->text().toStdString() +
                   "'");
      EXPECT_GE(spin->value(), spin->minimum());
      EXPECT_LE(spin->value(), spin->maximum());
      const int settled = spin->Value();
      EXPECT_GE(settled, spin->minimum());
      EXPECT_LE(settled, spin->maximum());
    }
    EXPECT_GE(Form.Session().UnitsIndex(), 0);
    EXPECT_LE(Form.Session().UnitsIndex(), 3);
    EXPECT_GE(Form.UnitsItemIndex(), 0);
    EXPECT_LE(Form.UnitsItemIndex(), 3);
    for (const TListingPane* pane : {Form.Memo1, Form.Memo2})
      for (const QString& line : PaneLines(pane))
        EXPECT_FALSE(ShowsNoNumber(line)) << line.toStdString();
  }

  // The latest events, the newest last.
  std::string Recent() const {
    std::string text;
    for (const std::string& line : History) text += line + '\n';
    return text;
  }

 private:
  // A throw being animated by a Fire! click of the monkey's, innermost last.
  struct TThrow {
    qsizetype ErrorsBefore = 0;
    bool Ended = false;  // an event may have ended it before its end
  };

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(Random); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(Random); }

  void Note(const std::string& what) {
    std::string line = "event " + std::to_string(Events) + ", " + std::to_string(Throws.size()) +
                       " throw(s) running: " + what;
    if (Tracing) std::fprintf(stderr, "%s\n", line.c_str());
    History.push_back(std::move(line));
    if (History.size() > 60) History.pop_front();
  }

  // The first failure ends the stream, with the events that led to it.
  void StopOnFailure() {
    if (Stopped || !::testing::Test::HasFailure()) return;
    Stopped = true;
    ADD_FAILURE() << "the stream stopped; the last events were:\n" << Recent();
  }

  qsizetype ErrorCount() const { return Prompts.Texts(Kind::Error).size(); }

  // An event that may have ended the running throws: their panes are no
  // longer held against their samples.
  void EndsThrows() {
    for (TThrow& running : Throws) running.Ended = true;
  }

  void Act(const TMix& mix) {
    if (Stopped) return;
    const int weights[] = {mix.Fire,  mix.CockIt, mix.Load,  mix.Save, mix.Drive,
                           mix.Units, mix.Entry,  mix.Spin,  mix.Page, mix.Slider};
    int total = 0;
    for (const int weight : weights) total += weight;
    int pick = Pick(total);
    int action = 0;
    while (pick >= weights[action]) pick -= weights[action++];
    switch (action) {
      case 0: ClickFire(); break;
      case 1: ClickCockIt(); break;
      case 2: ClickLoad(); break;
      case 3: ClickSave(); break;
      case 4: ClickDrive(); break;
      case 5: ClickUnits(); break;
      case 6: TypeInEntry(); break;
      case 7: TypeInSpin(); break;
      case 8: TurnAPage(); break;
      case 9: MoveSlider(); break;
    }
    StopOnFailure();
  }

  // --- what the monkey does -------------------------------------------

  // The layout name of a control.
  std::string Name(const QWidget* widget) const {
    for (int i = 0; i < velmora::kEntryCount; ++i)
      if (widget == Form.EntryField(static_cast<TEntry>(i))) return kEntryNames[i];
    return widget->objectName().toStdString();
  }

  void Click(QWidget* widget, QPoint at, const std::string& what) {
    Reveal(widget);
    Note("click " + what);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    ++Events;
  }

  void ClickButton(QAbstractButton* button) {
    Click(button, button->rect().center(), button->objectName().toStdString());
  }

  // A radio button is clicked on its indicator: its text may not reach the
  // middle of its width.
  void ClickRadio(QAbstractButton* button) {
    Click(button, QPoint(6, button->height() / 2), button->objectName().toStdString());
  }

  void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const std::string& what) {
    Note("key " + what + " in " + Name(widget));
    QTest::keyClick(widget, key, modifiers);
    ++Events;
  }

  void Type(QWidget* widget, char c) {
    Note(std::string("type '") + c + "' in " + Name(widget));
    QTest::keyClick(widget, c);
    ++Events;
  }

  // Brings forward the pages that hold widget, outermost first, by their
  // tabs, as a user would before reaching for it.
  void Reveal(QWidget* widget) {
    std::vector<std::pair<QTabWidget*, QWidget*>> pages;
    for (QWidget* w = widget; w != nullptr && w != &Form; w = w->parentWidget()) {
      QWidget* stack = w->parentWidget();
      auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
      if (tabs != nullptr && tabs->indexOf(w) >= 0) pages.emplace_back(tabs, w);
    }
    for (auto page = pages.rbegin(); page != pages.rend(); ++page)
      if (page->first->currentWidget() != page->second)
        TurnPage(page->first, page->first->indexOf(page->second));
  }

  void TurnPage(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    Reveal(tabs);
    Note("turn " + tabs->objectName().toStdString() + " to " +
         tabs->widget(index)->objectName().toStdString());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ++Events;
  }

  void TurnAPage() {
    QTabWidget* tabs = Chance(0.7) ? Form.PageControl1 : Form.PageControl2;
    TurnPage(tabs, Pick(tabs->count()));
  }

  // Fire! with small spin values and no pause. At rest the throw may get a
  // chain of events of its own, each sent from the pause after a frame.
  void ClickFire() {
    if (Throws.size() >= 3) {
      ClickCockIt();
      return;
    }
    for (const TSpinCap& cap : kSpinCaps) {
      TSpinEdit* spin = Form.SpinField(cap.Spin);
      if (spin->Value() > cap.Most) {
        Note("set " + spin->objectName().toStdString() + " to " + std::to_string(cap.Most));
        spin->setValue(cap.Most);
      }
    }
    if (Form.TrackBar1->value() != Form.TrackBar1->maximum()) {
      Note("slider to its right end");
      Form.TrackBar1->setValue(Form.TrackBar1->maximum());
    }
    const bool chained = Throws.empty() && Chance(Stream.ChainChance);
    if (chained) Chain(1 + Pick(Stream.LongestChain), ++Generation);
    EndsThrows();
    Throws.push_back({ErrorCount(), false});
    ClickButton(Chance(0.5) ? Form.FireBtn : Form.Button2);
    const TThrow done = Throws.back();
    Throws.pop_back();
    // What the chain had left to send belongs to this throw, not the next.
    if (chained) ++Generation;
    if (!done.Ended && ErrorCount() == done.ErrorsBefore &&
        Form.Session().Catapult().RKResult == velmora::kRKDone)
      ExpectPanesListTheSamples();
  }

  void Chain(int remaining, unsigned generation) {
    QTimer::singleShot(0, &Form, [this, remaining, generation] {
      if (generation != Generation || Stopped || Throws.empty()) return;
      // Sent first, so a throw this event starts gets the rest of the chain.
      if (remaining > 1) Chain(remaining - 1, generation);
      Act(Stream.DuringThrows);
      // The rest of the throw runs without pauses again.
      if (remaining == 1 && !Stopped && Form.TrackBar1->value() != Form.TrackBar1->maximum()) {
        Reveal(Form.TrackBar1);
        Key(Form.TrackBar1, Qt::Key_End, {}, "End");
      }
    });
  }

  // After a throw that ran to its end: the firing pane holds a line per
  // sample (two with the spring), a blank line and the summary, the flight
  // pane a line per flight sample.
  void ExpectPanesListTheSamples() {
    const velmora::TCatapult& c = Form.Session().Catapult();
    const char separator = DecimalSeparator();
    const QStringList memo1 = PaneLines(Form.Memo1);
    const QStringList memo2 = PaneLines(Form.Memo2);
    EXPECT_EQ(memo1.size(), (c.Drive == velmora::TDriveKind::Spring ? 2 : 1) * c.FireCount + 2);
    EXPECT_EQ(memo2.size(), c.FlightCount);
    EXPECT_EQ(memo1, ExpectedFiringPane(c, separator, Form.Session().LengthUnit()));
    EXPECT_EQ(memo2, ExpectedFlightPane(c, separator));
  }

  void ClickCockIt() {
    EndsThrows();
    const qsizetype errors = ErrorCount();
    ClickButton(Form.ResetBtn);
    if (ErrorCount() == errors) {
      EXPECT_EQ(Form.Session().Catapult().FireCount, 0);
      EXPECT_EQ(Form.Session().Catapult().FlightCount, 0);
    }
  }

  QString InFolder(const char* name) const { return Folder + QString::fromUtf8(name); }

  // A planned path as the event list shows it: by its name in the folder.
  std::string Planned(const std::optional<QString>& path) const {
    return path ? path->mid(Folder.size()).toStdString() : std::string("(cancel)");
  }

  static std::string QuestionName(Kind kind) {
    switch (kind) {
      case Kind::YesNo: return "Yes/No";
      case Kind::YesNoCancel: return "Yes/No/Cancel";
      case Kind::OpenFile: return "file to open";
      case Kind::SaveFile: return "file to save";
      default: return "no question";
    }
  }

  // Exactly the questions planned came, in their order.
  void ExpectAsked(size_t from, const std::vector<Kind>& planned) {
    std::vector<std::string> asked, expected;
    const std::vector<ScriptedPrompts::Prompt>& shown = Prompts.Shown();
    for (size_t i = from; i < shown.size(); ++i)
      if (shown[i].kind != Kind::Message && shown[i].kind != Kind::Error)
        asked.push_back(QuestionName(shown[i].kind) + ": " + shown[i].text.toStdString());
    for (const Kind kind : planned) expected.push_back(QuestionName(kind));
    bool same = asked.size() == expected.size();
    for (size_t i = 0; same && i < asked.size(); ++i)
      same = asked[i].starts_with(expected[i] + ": ");
    std::string list = "planned:";
    for (const std::string& question : expected) list += "\n  " + question;
    list += "\nasked:";
    for (const std::string& question : asked) list += "\n  " + question;
    EXPECT_TRUE(same) << "the window asked other questions than planned\n" << list;
  }

  std::optional<QString> SaveTarget() {
    if (Chance(0.15)) return std::nullopt;
    return InFolder(kSaveNames[Pick(std::size(kSaveNames))]);
  }

  void ClickSave() {
    const size_t from = Prompts.Shown().size();
    const std::optional<QString> target = SaveTarget();
    Prompts.PlanSaveFile(target);
    Note("plan to save to " + Planned(target));
    ClickButton(Form.SaveBtn);
    ExpectAsked(from, {Kind::SaveFile});
  }

  void ClickLoad() {
    const size_t from = Prompts.Shown().size();
    std::vector<Kind> planned{Kind::OpenFile};
    std::optional<QString> path;
    if (!Chance(0.15)) path = InFolder(kLoadNames[Pick(std::size(kLoadNames))]);
    Prompts.PlanOpenFile(path);
    Note("plan to load " + Planned(path));
    // A file that holds no catapult is said and not loaded: nothing is asked.
    bool loads = path.has_value() && !path->endsWith(QStringLiteral("/Garbage.cat"));
    if (loads && Form.Session().Modified()) {
      const TAnswer answers[] = {TAnswer::Yes, TAnswer::No, TAnswer::Cancel};
      const TAnswer answer = answers[Pick(3)];
      planned.push_back(Kind::YesNoCancel);
      Prompts.PlanYesNoCancel(answer);
      const char* const names[] = {"Yes", "No", "Cancel"};
      Note(std::string("plan to answer ") + names[static_cast<int>(answer)] + " to saving first");
      loads = answer != TAnswer::Cancel;
      if (answer == TAnswer::Yes && FromLocalPath(Form.Session().CatFileName()).isEmpty()) {
        const std::optional<QString> target = SaveTarget();
        planned.push_back(Kind::SaveFile);
        Prompts.PlanSaveFile(target);
        Note("plan to save to " + Planned(target));
        loads = target.has_value();
      }
    }
    ClickButton(Form.LoadBtn);
    if (loads) EndsThrows();
    ExpectAsked(from, planned);
  }

  void ClickDrive() {
    QRadioButton* drive = Chance(0.5) ? Form.RotateRBtn : Form.SpringrBtn;
    bool toggled = false;
    const QMetaObject::Connection watch =
        QObject::connect(drive, &QRadioButton::toggled, [&toggled] { toggled = true; });
    ClickRadio(drive);
    QObject::disconnect(watch);
    if (toggled) EndsThrows();
  }

  void ClickUnits() {
    const int index = Pick(4);
    QRadioButton* item = qobject_cast<QRadioButton*>(Form.UnitsGrpButtons->button(index));
    const size_t from = Prompts.Shown().size();
    std::vector<Kind> planned;
    // Choosing another system than the one the entries count in asks
    // whether to convert them.
    if (!item->isChecked() && index != Form.Session().UnitsIndex()) {
      const bool convert = Chance(0.5);
      planned.push_back(Kind::YesNo);
      Prompts.PlanYesNo(convert);
      Note(std::string("plan to answer ") + (convert ? "Yes" : "No") + " to converting");
    }
    bool toggled = false;
    const QMetaObject::Connection watch =
        QObject::connect(item, &QRadioButton::toggled, [&toggled] { toggled = true; });
    ClickRadio(item);
    QObject::disconnect(watch);
    if (toggled) EndsThrows();
    ExpectAsked(from, planned);
  }

  // A click into the field, then a new number typed over the old one, or a
  // few keys: what numbers are made of, now and then a letter the field
  // refuses, and editing keys. A text left that is no number is mostly
  // typed over, as a user who sees it would.
  void TypeInEntry() {
    const int entry = Pick(velmora::kEntryCount);
    TFloatEdit* field = Form.EntryField(static_cast<TEntry>(entry));
    // A text typed away and back again has still changed twice.
    bool changed = false;
    const QMetaObject::Connection watch =
        QObject::connect(field, &QLineEdit::textChanged, [&changed] { changed = true; });
    Click(field, QPoint(1 + Pick(field->width() - 2), field->height() / 2),
          std::string("into ") + kEntryNames[entry]);
    if (Chance(0.5))
      TypeANumber(field);
    else
      TypeKeys(field);
    if (!velmora::ReadFieldText(field->text().toStdString(), DecimalSeparator()) && Chance(0.75))
      TypeANumber(field);
    QObject::disconnect(watch);
    if (changed) EndsThrows();
  }

  // Mostly a number near the one shown, so the catapult keeps its shape
  // (its beam cocked below the stopper), now and then any small number.
  void TypeANumber(TFloatEdit* field) {
    const std::optional<long double> shown =
        velmora::ReadFieldText(field->text().toStdString(), DecimalSeparator());
    double number = 1 + Pick(99);
    if (shown && *shown != 0 && Chance(0.7)) {
      const double factors[] = {0.5, 0.8, 0.9, 1.1, 1.25, 2};
      number = static_cast<double>(*shown) * factors[Pick(std::size(factors))];
    } else if (Chance(0.3)) {
      number /= 10;
    }
    if (Chance(0.05)) number = -number;
    QString digits = QString::number(number, 'f', std::abs(number) < 10 ? 2 : 1);
    digits.replace(QLatin1Char('.'), QLatin1Char(DecimalSeparator()));
    Key(field, Qt::Key_A, Qt::ControlModifier, "Ctrl+A");
    for (const QChar c : digits) Type(field, c.toLatin1());
  }

  void TypeKeys(TFloatEdit* field) {
    const char separator = DecimalSeparator();
    for (int keys = 1 + Pick(4); keys > 0; --keys) {
      switch (Pick(16)) {
        case 0: case 1: case 2: case 3: case 4: case 5:
          Type(field, static_cast<char>('0' + Pick(10)));
          break;
        case 6: Type(field, '-'); break;
        case 7: Type(field, Chance(0.8) ? separator : '+'); break;
        case 8: Type(field, "aEx ,."[Pick(6)]); break;
        case 9: case 10: Key(field, Qt::Key_Backspace, {}, "Backspace"); break;
        case 11: Key(field, Qt::Key_Delete, {}, "Delete"); break;
        case 12: Key(field, Qt::Key_Home, {}, "Home"); break;
        case 13: Key(field, Qt::Key_End, {}, "End"); break;
        case 14: Key(field, Chance(0.5) ? Qt::Key_Left : Qt::Key_Right, {}, "an arrow"); break;
        case 15: Key(field, Qt::Key_A, Qt::ControlModifier, "Ctrl+A"); break;
      }
    }
  }

  // A click into the spin field or on its arrows, then a few keys: small
  // numbers mostly, and what a spin field must settle.
  void TypeInSpin() {
    TSpinEdit* spin = Form.SpinField(static_cast<TSpin>(Pick(velmora::kSpinCount)));
    const std::string name = spin->objectName().toStdString();
    const int h = spin->height();
    switch (Pick(4)) {
      case 0: Click(spin, QPoint(spin->width() - 4, h / 4), name + "'s up arrow"); break;
      case 1: Click(spin, QPoint(spin->width() - 4, 3 * h / 4), name + "'s down arrow"); break;
      default: Click(spin, QPoint(4, h / 2), "into " + name); break;
    }
    for (int keys = Pick(5); keys > 0; --keys) {
      switch (Pick(14)) {
        case 0: case 1: case 2: case 3: case 4:
          Type(spin, static_cast<char>('0' + Pick(4)));
          break;
        case 5: Type(spin, '-'); break;
        case 6: Type(spin, "x.+"[Pick(3)]); break;
        case 7: case 8: Key(spin, Qt::Key_Backspace, {}, "Backspace"); break;
        case 9: Key(spin, Qt::Key_Delete, {}, "Delete"); break;
        case 10: Key(spin, Chance(0.5) ? Qt::Key_Up : Qt::Key_Down, {}, "an arrow"); break;
        case 11: Key(spin, Qt::Key_Return, {}, "Return"); break;
        case 12: Key(spin, Qt::Key_A, Qt::ControlModifier, "Ctrl+A"); break;
        case 13: Key(spin, Qt::Key_PageDown, {}, "PageDown"); break;
      }
    }
  }

  // Mostly small moves near the right end, where throws do not wait.
  void MoveSlider() {
    Reveal(Form.TrackBar1);
    switch (Pick(8)) {
      case 0: case 1: case 2: Key(Form.TrackBar1, Qt::Key_Left, {}, "Left"); break;
      case 3: Key(Form.TrackBar1, Qt::Key_PageDown, {}, "PageDown"); break;
      case 4: case 5: Key(Form.TrackBar1, Qt::Key_Right, {}, "Right"); break;
      default: Key(Form.TrackBar1, Qt::Key_End, {}, "End"); break;
    }
  }

  TForm1& Form;
  ScriptedPrompts& Prompts;
  const QString Folder;
  const TStream Stream;
  std::mt19937 Random;
  const bool Tracing;  // every event to standard error as it is sent

  int Events = 0;
  std::vector<TThrow> Throws;
  unsigned Generation = 0;  // of the chain whose events may still come
  bool Stopped = false;
  std::deque<std::string> History;
};

class MonkeyTest : public ::testing::Test {
 protected:
  // The program folder with the samples and a few odd files beside them:
  // the first start loads Sample.cat.
  void StartWith(const QLocale& locale) {
    Locale.emplace(locale);
    for (const char* name : {"Sample.cat", "Rotational.cat", "SpringUp.cat", "SpringDown.cat"})
      EXPECT_TRUE(QFile::copy(QStringLiteral(SAMPLES_DIR "/") + QLatin1String(name),
                              ProgramFolder() + QLatin1String(name)));
    WriteFile(QStringLiteral("Garbage.cat"), "\x01\x02 not a catapult\n[General\n=\n");
    WriteFile(QStringLiteral("Odd.cat"),
              "[General]\nUnitstype=7\nGravity=0\n[Geometry]\nFixed Spring End=0\n"
              "Beam Length=1E99999\nBeam Projectile Dist.=-3\n[Simulator]\n"
              "Fire Return rate=0\nFlight Max Secs=-4\n");
    Form = std::make_unique<TForm1>(Prompts, ProgramFolder());
    Show(*Form);
  }

  static void Show(TForm1& form) {
    form.TrackBar1->setValue(form.TrackBar1->maximum());
    form.show();
    QCoreApplication::processEvents();
  }

  QString ProgramFolder() const { return Folder.path() + QLatin1Char('/'); }

  void WriteFile(const QString& name, const QByteArray& text) {
    QFile file(ProgramFolder() + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  void RunMonkey(const TStream& stream) {
    TMonkey monkey(*Form, Prompts, ProgramFolder(), stream);
    monkey.Run();
    if (HasFailure()) return;
    ExpectThrowsLikeAFreshWindow(true);
    ExpectThrowsLikeAFreshWindow(false);
    if (HasFailure())
      ADD_FAILURE() << "after the stream; its last events were:\n" << monkey.Recent();
  }

  // Gives the window the entries of a freshly started one, with the drive
  // given, and throws in both: the panes must list the same lines.
  void ExpectThrowsLikeAFreshWindow(bool spring) {
    SCOPED_TRACE(spring ? "spring drive" : "rotational force");
    QTemporaryDir elsewhere;
    TForm1 fresh{Prompts, elsewhere.path() + QLatin1Char('/')};
    Show(fresh);
    TForm1& form = *Form;
    if (form.UnitsItemIndex() != 0) {
      // Back to the first system, as labels only.
      if (form.Session().UnitsIndex() != 0) Prompts.PlanYesNo(false);
      form.UnitsItem0->click();
    }
    for (TForm1* window : {&form, &fresh})
      (spring ? window->SpringrBtn : window->RotateRBtn)->click();
    for (int i = 0; i < velmora::kEntryCount; ++i) {
      const auto entry = static_cast<TEntry>(i);
      form.EntryField(entry)->SetValue(fresh.EntryField(entry)->Value());
    }
    for (int i = 0; i < velmora::kSpinCount; ++i) {
      const auto spin = static_cast<TSpin>(i);
      form.SpinField(spin)->setValue(fresh.SpinField(spin)->value());
    }
    form.TrackBar1->setValue(form.TrackBar1->maximum());
    Prompts.Clear();

    fresh.FireBtn->click();
    form.Button2->click();
    EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{});
    ASSERT_FALSE(PaneLines(fresh.Memo2).isEmpty()) << "the fresh window threw nothing to compare";
    EXPECT_EQ(PaneLines(form.Memo1), PaneLines(fresh.Memo1));
    EXPECT_EQ(PaneLines(form.Memo2), PaneLines(fresh.Memo2));
    EXPECT_EQ(form.Session().Catapult().FireCount, fresh.Session().Catapult().FireCount);
    EXPECT_EQ(form.Session().Catapult().FlightCount, fresh.Session().Catapult().FlightCount);
    EXPECT_EQ(form.Session().UnitsIndex(), 0);
  }

  std::optional<DefaultLocale> Locale;
  QTemporaryDir Folder;
  ScriptedPrompts Prompts;
  std::unique_ptr<TForm1> Form;
};

// Mostly edits, loads, saves and unit changes at rest, with a throw now and
// then and a few events during it.
TEST_F(MonkeyTest, ARandomStreamOfEditsLeavesTheWindowConsistent) {
  StartWith(PointLocale());
  TStream stream;
  stream.StartValue = 20240611u;
  stream.Events = 2000;
  stream.AtRest = {.Fire = 2, .CockIt = 2, .Load = 3, .Save = 2, .Drive = 4, .Units = 4,
                   .Entry = 50, .Spin = 16, .Page = 8, .Slider = 2};
  stream.DuringThrows = {.Fire = 1, .CockIt = 1, .Load = 1, .Save = 2, .Drive = 1, .Units = 1,
                         .Entry = 4, .Spin = 4, .Page = 6, .Slider = 3};
  stream.ChainChance = 0.4;
  stream.LongestChain = 6;
  RunMonkey(stream);
}

// Mostly throws, each with a chain of events sent from its pauses: looks at
// the Setup page, slider moves, saves, edits and new throws, under a
// locale whose decimal separator is ','.
TEST_F(MonkeyTest, RandomEventsDuringThrowsLeaveTheWindowConsistent) {
  StartWith(CommaLocale());
  TStream stream;
  stream.StartValue = 7919u;
  stream.Events = 800;
  stream.AtRest = {.Fire = 12, .CockIt = 1, .Load = 1, .Save = 1, .Drive = 2, .Units = 1,
                   .Entry = 6, .Spin = 3, .Page = 2, .Slider = 1};
  stream.DuringThrows = {.Fire = 2, .CockIt = 1, .Load = 1, .Save = 2, .Drive = 1, .Units = 1,
                         .Entry = 4, .Spin = 8, .Page = 14, .Slider = 8};
  stream.ChainChance = 0.9;
  stream.LongestChain = 10;
  RunMonkey(stream);
}

}  // namespace
