#pragma once
// The settings file "Velmora.ini": one value, the catapult file saved or
// loaded last, so the next start loads it again.

#include <string>
#include <string_view>

namespace velmora {

constexpr std::string_view kSettingsFileName = "Velmora.ini";

// The program's folder when it is writable (a portable install, the build
// tree), otherwise the user's configuration folder, which is made when it
// is missing. Returns the settings file's full path.
std::string SettingsFilePath(const std::string& exeDir, const std::string& userConfigDir);

// The remembered catapult file; exeDir + "Sample.cat" when there is none.
std::string ReadCatFileName(const std::string& iniFileName, const std::string& exeDir);

// Throws EFileWriteError when the settings file cannot be written.
void WriteCatFileName(const std::string& iniFileName, const std::string& catFileName);

}  // namespace velmora
