/*
 * Checks where the settings file is kept and how the name of the last catapult file is remembered
 * in it. SettingsFilePath chooses the folder, and ReadCatFileName and WriteCatFileName then work
 * on the path it returns; the last test runs them in that order.
 */
#include "SettingsFile.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "WholeFile.h"

using velmora::ReadCatFileName;
using velmora::WriteCatFileName;

namespace {

class SettingsFile : public TempFolderTest {};

TEST_F(SettingsFile, WithoutASettingsFileTheSampleBesideTheProgramIsRemembered) {
  const std::string exeDir = Path("bin") + "/";
  // The folder is given with and without its closing slash, and both must lead to the same name.
  EXPECT_EQ(ReadCatFileName(Path("Velmora.ini"), exeDir), exeDir + "Sample.cat");
  EXPECT_EQ(ReadCatFileName(Path("Velmora.ini"), Path("bin")), exeDir + "Sample.cat");
}

TEST_F(SettingsFile, RemembersTheLastFileAndKeepsOtherKeys) {
  const std::string ini = Path("Velmora.ini");
  WriteFile(ini, "[General]\nCat Filename=/old.cat\nWindow=1\n[Other]\nx=2\n");
  WriteCatFileName(ini, "/home/u/My Catapults/big one.cat");
  EXPECT_EQ(ReadCatFileName(ini, "/bin/"), "/home/u/My Catapults/big one.cat");
  EXPECT_EQ(ReadFile(ini),
            "[General]\r\nCat Filename=/home/u/My Catapults/big one.cat\r\nWindow=1\r\n"
            "[Other]\r\nx=2\r\n");
}

TEST_F(SettingsFile, UnwritableSettingsFileRaisesTheMessage) {
  // The name f belongs to a plain file, so no path below it can be opened, not even by root.
  WriteFile(Path("f"), "");
  EXPECT_THROW(WriteCatFileName(Path("f") + "/Velmora.ini", "/a.cat"), velmora::EFileWriteError);
}

TEST_F(SettingsFile, LivesBesideTheProgramWhenThatFolderIsWritable) {
  const std::string config = Path("config");
  EXPECT_EQ(velmora::SettingsFilePath(folder_.string(), config, true), Path("Velmora.ini"));
  // The user's folder must not be made when it is not needed.
  EXPECT_FALSE(std::filesystem::exists(config));
}

// Root may write /usr/bin: an installed program's settings still go to the
// user's folder.
TEST_F(SettingsFile, AnInstalledProgramKeepsThemWithTheUserThoughItsFolderIsWritable) {
  const std::string config = Path("config");
  EXPECT_EQ(velmora::SettingsFilePath(folder_.string(), config, false), config + "/Velmora.ini");
}

TEST_F(SettingsFile, OtherwiseInTheUsersConfigurationFolderWhichIsMade) {
  const std::string config = Path("home/.config/Velmora");
  // The program's folder does not exist and so cannot be written, although the last argument is
  // true. The parents of the configuration folder are missing too and must be made with it.
  const std::string path = velmora::SettingsFilePath(Path("no-such-bin"), config, true);
  EXPECT_EQ(path, config + "/Velmora.ini");
  EXPECT_TRUE(std::filesystem::is_directory(config));
  WriteCatFileName(path, "/a.cat");
  EXPECT_EQ(ReadCatFileName(path, "/bin/"), "/a.cat");
}

}  // namespace
