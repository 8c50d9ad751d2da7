// Where the Load and Save dialogs start, the name Save offers and the places
// both offer: the folder the last of them chose a file in, in this run and
// the next; the catapult's own name; the samples' folder.
#include <QDir>
#include <QFile>
#include <optional>

#include "FilesWindow.h"
#include "ProgramFolder.h"

namespace {

class DialogFolderTest : public FilesWindow {
 protected:
  // Clicks Load or Save with the dialog answered by chosen, and returns
  // what the window asked the dialog for.
  TFileDialogSettings Ask(Kind kind, const std::optional<QString>& chosen) {
    if (kind == Kind::OpenFile) {
      Prompts.PlanOpenFile(chosen);
      Form->LoadBtn->click();
    } else {
      Prompts.PlanSaveFile(chosen);
      Form->SaveBtn->click();
    }
    for (auto shown = Prompts.Shown().rbegin(); shown != Prompts.Shown().rend(); ++shown)
      if (shown->kind == kind) return shown->dialog;
    ADD_FAILURE() << "no dialog was asked for";
    return {};
  }

  QString MadeFolder(const QString& name) const {
    EXPECT_TRUE(QDir(Folder.path()).mkpath(name));
    return Folder.filePath(name) + QLatin1Char('/');
  }
};

// A save's dialog starts at the catapult's own name in the folder (the
// dialog takes a file's path as its folder and that name).
TEST_F(DialogFolderTest, TheDialogsStartWhereTheLastChoseAFileAndSaveOffersTheCatapultsName) {
  Start();
  const QString first = MadeFolder(QStringLiteral("first"));
  const QString second = MadeFolder(QStringLiteral("second folder"));
  const QString two = QStringLiteral("two.cat");
  const QStringList samples{ProgramDir()};  // the samples sit beside the program

  // Nothing loaded yet: the program's folder, and no name to offer.
  TFileDialogSettings asked = Ask(Kind::SaveFile, first + QStringLiteral("one.cat"));
  EXPECT_EQ(asked.InitialDir, ProgramDir());
  EXPECT_EQ(asked.Places, samples);
  ASSERT_TRUE(QFile::copy(first + QStringLiteral("one.cat"), second + two));

  asked = Ask(Kind::OpenFile, second + two);
  EXPECT_EQ(asked.InitialDir, first);
  EXPECT_EQ(asked.Places, samples);
  EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), second + two);

  // Cancelled dialogs change nothing.
  struct Step {
    Kind kind;
    QString startsAt;
  };
  for (const Step& step : {Step{Kind::SaveFile, second + two}, Step{Kind::OpenFile, second},
                           Step{Kind::SaveFile, second + two}})
    EXPECT_EQ(Ask(step.kind, std::nullopt).InitialDir, step.startsAt);
  // The window's own dialogs are as they were: the name goes to Save's only.
  EXPECT_EQ(Form->SaveDialog1.InitialDir, second);

  // The next run starts where this one ended, with its catapult's name.
  Start();
  EXPECT_EQ(Ask(Kind::OpenFile, std::nullopt).InitialDir, second);
  EXPECT_EQ(Ask(Kind::SaveFile, std::nullopt).InitialDir, second + two);

  // A folder that is gone gives way to the program's; the catapult is gone
  // with it, so there is no name to offer.
  ASSERT_TRUE(QDir(second).removeRecursively());
  Start();
  EXPECT_EQ(Ask(Kind::OpenFile, std::nullopt).InitialDir, ProgramDir());
  EXPECT_EQ(Ask(Kind::SaveFile, std::nullopt).InitialDir, ProgramDir());
}

TEST_F(DialogFolderTest, AnInstalledProgramOffersItsInstalledSamples) {
  const QString bin = Folder.filePath(QStringLiteral("usr/bin")) + QLatin1Char('/');
  const QString installed = InstalledSampleFolder(bin);
  ASSERT_TRUE(QDir().mkpath(bin));
  ASSERT_TRUE(QDir().mkpath(installed));
  WriteFile(installed + QStringLiteral("Sample.cat"), "[General]\r\nUnitstype=0\r\n");
  // Not started: an installed program's settings are the user's.
  TForm1 form(Prompts, bin);
  EXPECT_EQ(form.OpenDialog1.Places, QStringList{installed});
  EXPECT_EQ(form.SaveDialog1.Places, QStringList{installed});
  EXPECT_NE(form.OpenDialog1.InitialDir, installed);
}

}  // namespace
