// The window's commands: each an action with a key of its own, all listed
// in the Fire! page's "Windows" menu, in free space of the page; each
// opens its window or dialog from the menu and by its key, and Report and
// Print keep their keys in the results window too.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <optional>

#include "PendulumDialog.h"
#include "ThrowTest.h"
#include "TrackedThrowsWindow.h"

namespace {

class WindowCommandsTest : public ThrowWindowTest {
 protected:
  void SetUp() override { Start(); }

  // What a command opens: a window of the program, or a dialog asked of
  // the prompts (which answer it cancelled).
  struct TOpens {
    const char* Action;
    std::function<QWidget*()> Window;
    std::optional<ScriptedPrompts::Kind> Prompt = std::nullopt;
    const char* PromptTitle = "";
  };

  std::vector<TOpens> Cases() {
    using Kind = ScriptedPrompts::Kind;
    return {
        {"LoadAction", {}, Kind::OpenFile, "Select a Catapult file to load"},
        {"SaveAction", {}, Kind::SaveFile, "Save a Catapult"},
        {"OpenProjectAction", {}, Kind::OpenFile, "Open a project"},
        {"SaveProjectAction", {}, Kind::SaveFile, "Save the project"},
        {"ResultsAction", [this] { return &Form.Results(); }},
        {"ReportAction", {}, Kind::SaveFile, "Save a report"},
        {"PrintAction", {}, Kind::Print},
        {"SpreadAction", [this] { return &Form.Spread(); }},
        {"SettingChartAction", [this] { return &Form.SettingChart(); }},
        {"DesignAction", [this] { return &Form.Design(); }},
        {"MeasuredAction", [this] { return &Form.Measured(); }},
        {"TrackedAction", [this] { return &Form.Measured().Tracked(); }},
        {"BeamAction", [this] { return Form.BeamWin; }},
        {"PendulumAction", [this] { return Form.BeamWin->Pendulum; }},
        {"DrivesAction", [this] { return Form.DriveWin; }},
    };
  }

  QAction* Command(const char* name) {
    for (QAction* action : Form.Commands())
      if (action->objectName() == QLatin1String(name)) return action;
    return nullptr;
  }

  // Runs open, then checks that what c names was opened, and closes it.
  void ExpectOpened(const TOpens& c, const std::function<void()>& open) {
    SCOPED_TRACE(c.Action);
    Prompts.Clear();
    if (c.Prompt == ScriptedPrompts::Kind::OpenFile) Prompts.PlanOpenFile(std::nullopt);
    if (c.Prompt == ScriptedPrompts::Kind::SaveFile) Prompts.PlanSaveFile(std::nullopt);
    if (c.Prompt == ScriptedPrompts::Kind::Print) Prompts.PlanPrint(std::nullopt);
    open();
    QCoreApplication::processEvents();
    if (c.Prompt) {
      ASSERT_EQ(Prompts.Shown().size(), 1u);
      EXPECT_EQ(Prompts.Shown()[0].kind, *c.Prompt);
      if (*c.PromptTitle) {
        EXPECT_EQ(Prompts.Shown()[0].text, QString::fromUtf8(c.PromptTitle));
      }
    } else {
      EXPECT_TRUE(Prompts.Shown().empty());
      QWidget* window = c.Window();
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(window->isVisible());
      window->close();
    }
  }
};

TEST_F(WindowCommandsTest, EveryCommandHasAKeyOfItsOwnAndACaseHere) {
  const QList<QAction*> commands = Form.Commands();
  ASSERT_FALSE(commands.isEmpty());
  QSet<QString> keys;
  for (QAction* action : commands) {
    const QString key = action->shortcut().toString(QKeySequence::PortableText);
    EXPECT_FALSE(key.isEmpty()) << action->objectName().toStdString();
    EXPECT_FALSE(keys.contains(key)) << key.toStdString() << " twice";
    keys.insert(key);
    EXPECT_FALSE(action->text().isEmpty());
    EXPECT_FALSE(action->toolTip().isEmpty());
  }
  // Every command is tried below.
  QStringList named, tried;
  for (QAction* action : commands) named << action->objectName();
  for (const TOpens& c : Cases()) tried << QString::fromLatin1(c.Action);
  EXPECT_EQ(named, tried);
}

TEST_F(WindowCommandsTest, TheMenuListsEveryCommandInFreeSpaceOfTheFirePage) {
  ASSERT_NE(Form.WindowsBtn, nullptr);
  ASSERT_NE(Form.WindowsBtn->menu(), nullptr);
  QList<QAction*> listed;
  for (QAction* action : Form.WindowsBtn->menu()->actions())
    if (!action->isSeparator()) listed << action;
  EXPECT_EQ(listed, Form.Commands());

  // On the page beside its controls, over none of them.
  Form.PageControl1->setCurrentWidget(Form.TabSheet2);
  QCoreApplication::processEvents();
  EXPECT_EQ(Form.WindowsBtn->parentWidget(), Form.TabSheet2);
  EXPECT_TRUE(Form.WindowsBtn->isVisible());
  EXPECT_TRUE(Form.TabSheet2->rect().contains(Form.WindowsBtn->geometry()));
  for (QWidget* other : Form.TabSheet2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == Form.WindowsBtn || !other->isVisible()) continue;
    EXPECT_FALSE(other->geometry().intersects(Form.WindowsBtn->geometry()))
        << other->objectName().toStdString();
  }
}

TEST_F(WindowCommandsTest, EachCommandOpensItsWindowFromTheMenuAndByItsKey) {
  for (const TOpens& c : Cases()) {
    QAction* action = Command(c.Action);
    ASSERT_NE(action, nullptr) << c.Action;
    ExpectOpened(c, [&] { action->trigger(); });
    ExpectOpened(c, [&] {
      Form.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
      QTest::keySequence(&Form, action->shortcut());
    });
  }
}

// A button that gives a command names its key and runs it.
TEST_F(WindowCommandsTest, TheButtonsNameTheirCommandsKeys) {
  const struct {
    QAbstractButton* Button;
    const char* Action;
  } buttons[] = {
      {Form.LoadBtn, "LoadAction"},         {Form.SaveBtn, "SaveAction"},
      {Form.ResultsBtn, "ResultsAction"},   {Form.SpreadBtn, "SpreadAction"},
      {Form.DesignBtn, "DesignAction"},     {Form.MeasuredBtn, "MeasuredAction"},
      {Form.BeamBtn, "BeamAction"},         {Form.DrivesBtn, "DrivesAction"},
  };
  for (const auto& b : buttons) {
    const QString key = Command(b.Action)->shortcut().toString(QKeySequence::PortableText);
    EXPECT_TRUE(b.Button->toolTip().endsWith(QStringLiteral(" (") + key + QLatin1Char(')')))
        << b.Button->toolTip().toStdString();
  }
}

TEST_F(WindowCommandsTest, ReportAndPrintKeepTheirKeysInTheResultsWindow) {
  Form.ResultsBtnClick(Form.ResultsBtn);
  TResultsWindow& results = Form.Results();
  QCoreApplication::processEvents();
  const struct {
    Qt::Key Key;
    ScriptedPrompts::Kind Kind;
  } keys[] = {{Qt::Key_E, ScriptedPrompts::Kind::SaveFile},
              {Qt::Key_P, ScriptedPrompts::Kind::Print}};
  for (const auto& k : keys) {
    Prompts.Clear();
    if (k.Kind == ScriptedPrompts::Kind::Print) Prompts.PlanPrint(std::nullopt);
    else Prompts.PlanSaveFile(std::nullopt);
    results.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&results));
    QTest::keyClick(&results, k.Key, Qt::ControlModifier);
    ASSERT_EQ(Prompts.Shown().size(), 1u);
    EXPECT_EQ(Prompts.Shown()[0].kind, k.Kind);
  }
}

}  // namespace
