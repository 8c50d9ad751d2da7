#pragma once
// The settings file "Velmora.ini": one value, the catapult file saved or
// loaded last, so the next start loads it again.

#include <string>
#include <string_view>

namespace velmora {

constexpr std::string_view kSettingsFileName = "Velmora.ini";

// The program's folder when the program is a portable copy (the build tree,
// a folder of its own with its samples beside it) and that folder is
// writable; otherwise, for an installed program whatever its folder's
// rights, the user's configuration folder, which is made when it is
// missing. Returns the settings file's full path.
std::string SettingsFilePath(const std::string& exeDir, const std::string& userConfigDir,
                             bool portable);

// The remembered catapult file; exeDir + "Sample.cat" when there is none.
std::string ReadCatFileName(const std::string& iniFileName, const std::string& exeDir);

// Throws EFileWriteError when the settings file cannot be written.
void WriteCatFileName(const std::string& iniFileName, const std::string& catFileName);

}  // namespace velmora
