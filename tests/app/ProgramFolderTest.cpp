// Where the program finds its samples and notes, and where its file dialogs
// start: beside the program in a build tree or a portable copy, under share/
// in an installed tree, laid out here in a folder of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <optional>

#include "ProgramFolder.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (const auto& [name, value] : Saved) {
      if (value)
        qputenv(name.c_str(), *value);
      else
        qunsetenv(name.c_str());
    }
  }

  void Set(const char* name, const QString& value) {
    if (!Saved.count(name))
      Saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    qputenv(name, QFile::encodeName(value));
  }

 private:
  std::map<std::string, std::optional<QByteArray>> Saved;
};

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Root.isValid());
    ASSERT_TRUE(QDir().mkpath(Bin()));
    // The user's own folders, so the documents folder is one the test made.
    Environment.Set("HOME", Home());
    Environment.Set("XDG_CONFIG_HOME", Root.filePath(QStringLiteral("config")));
  }

  QString Bin() const { return Root.filePath(QStringLiteral("usr/bin")) + QLatin1Char('/'); }
  QString Home() const { return Root.filePath(QStringLiteral("home")); }
  QString Documents() const { return Home() + QStringLiteral("/Documents/"); }
  QString Installed() const { return InstalledSampleFolder(Bin()); }

  static void Write(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("[General]\n");
  }

  QTemporaryDir Root;
  ScopedEnvironment Environment;
};

TEST_F(ProgramFolderTest, TheInstalledFoldersLieUnderTheProgramsPrefix) {
  const QString prefix = Root.filePath(QStringLiteral("usr/"));
  for (const QString& folder : {InstalledSampleFolder(Bin()), InstalledNotesFolder(Bin())}) {
    SCOPED_TRACE(folder.toStdString());
    EXPECT_TRUE(folder.startsWith(prefix));
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
    EXPECT_FALSE(folder.contains(QStringLiteral("/../")));
  }
  EXPECT_TRUE(Installed().endsWith(QStringLiteral("/velmora/samples/")));
  EXPECT_TRUE(InstalledNotesFolder(Bin()).endsWith(QStringLiteral("/doc/velmora/")));
  // The program's folder may come with or without its separator.
  QString bare = Bin();
  bare.chop(1);
  EXPECT_EQ(InstalledSampleFolder(bare), Installed());
  EXPECT_EQ(InstalledNotesFolder(bare), InstalledNotesFolder(Bin()));
}

TEST_F(ProgramFolderTest, ASampleBesideTheProgramComesFirst) {
  Write(Bin() + QStringLiteral("Sample.cat"));
  Write(Installed() + QStringLiteral("Sample.cat"));
  EXPECT_EQ(SampleFolder(Bin()), Bin());
  EXPECT_EQ(DialogStartFolder(Bin()), Bin());
}

TEST_F(ProgramFolderTest, AnInstalledProgramTakesTheSamplesUnderShare) {
  Write(Installed() + QStringLiteral("Sample.cat"));
  // A folder of that name beside the program holds no sample.
  ASSERT_TRUE(QDir().mkpath(Bin() + QStringLiteral("Sample.cat")));
  ASSERT_TRUE(QDir().mkpath(Documents()));
  EXPECT_EQ(SampleFolder(Bin()), Installed());
  EXPECT_TRUE(QFileInfo::exists(SampleFolder(Bin()) + QStringLiteral("Sample.cat")));
  EXPECT_EQ(DialogStartFolder(Bin()), Documents());
}

TEST_F(ProgramFolderTest, AnInstalledProgramsDialogsStartAtHomeWithoutADocumentsFolder) {
  Write(Installed() + QStringLiteral("Sample.cat"));
  ASSERT_TRUE(QDir().mkpath(Home()));
  EXPECT_EQ(DialogStartFolder(Bin()), Home() + QLatin1Char('/'));
}

TEST_F(ProgramFolderTest, WithoutASampleAnywhereEverythingStaysBesideTheProgram) {
  ASSERT_TRUE(QDir().mkpath(Documents()));
  ASSERT_TRUE(QDir().mkpath(Installed()));
  EXPECT_EQ(SampleFolder(Bin()), Bin());
  EXPECT_EQ(DialogStartFolder(Bin()), Bin());
}

TEST_F(ProgramFolderTest, TheNotesBesideTheProgramComeFirstThenTheInstalledOnes) {
  const QString beside = Bin() + QStringLiteral("README.md");
  const QString installed = InstalledNotesFolder(Bin()) + QStringLiteral("README.md");
  EXPECT_EQ(NotesPath(Bin()), beside) << "neither: the path beside the program";
  Write(installed);
  EXPECT_EQ(NotesPath(Bin()), installed);
  Write(beside);
  EXPECT_EQ(NotesPath(Bin()), beside);
}

}  // namespace
