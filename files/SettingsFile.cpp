/*
 * Chooses where the settings file lives, and reads and writes the one value it holds through the
 * INI reader and writer. The path from SettingsFilePath is what the other two functions take as
 * iniFileName.
 */
#include "SettingsFile.h"

#include <unistd.h>

#include <filesystem>

#include "IniFile.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kGeneral = "General";
constexpr std::string_view kCatFileKey = "Cat Filename";

std::string InFolder(const std::string& folder, std::string_view name) {
  return (fs::path(folder) / name).string();
}

}  // namespace

std::string SettingsFilePath(const std::string& exeDir, const std::string& userConfigDir,
                             bool portable) {
  if (portable && ::access(exeDir.c_str(), W_OK) == 0) return InFolder(exeDir, kSettingsFileName);
  // A folder that cannot be made shows up as the settings file's write
  // error later.
  std::error_code ignored;
  fs::create_directories(userConfigDir, ignored);
  return InFolder(userConfigDir, kSettingsFileName);
}

std::string ReadCatFileName(const std::string& iniFileName, const std::string& exeDir) {
  // The sample's path is used only when the key is absent; a key with nothing after "=" gives an
  // empty name.
  return TIniReader::FromFile(iniFileName).ReadString(kGeneral, kCatFileKey,
                                                      InFolder(exeDir, "Sample.cat"));
}

void WriteCatFileName(const std::string& iniFileName, const std::string& catFileName) {
  TIniWriter ini;
  // Save merges this key into the file, so its other lines stay.
  ini.WriteString(kGeneral, kCatFileKey, catFileName);
  ini.Save(iniFileName);
}

}  // namespace velmora
