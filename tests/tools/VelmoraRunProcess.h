#pragma once
// Runs the real velmora-run in a shell, as a script would, and keeps what it
// printed on each stream and its exit status.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora_run_test {

struct TRunResult {
  int status = -1;
  std::vector<std::string> firing, flight;
  std::string out, err;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// prefix: shell commands run before, in the same shell (a ulimit).
inline TRunResult VelmoraRun(const std::string& args, const std::string& locale = "C",
                      const std::string& prefix = "") {
  // ctest runs the cases side by side: each process keeps its own file.
  const auto errPath = std::filesystem::temp_directory_path() /
                       ("velmora-run-test-" + std::to_string(getpid()) + ".err");
  const std::string command =
      prefix + "LC_ALL=" + locale + " " VELMORA_RUN " " + args + " 2>" + errPath.string();
  TRunResult run;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  run.status = WEXITSTATUS(pclose(pipe));
  run.err = ReadAll(errPath.string());
  std::filesystem::remove(errPath);

  std::istringstream lines(run.out);
  bool flight = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "----") flight = true;
    else (flight ? run.flight : run.firing).push_back(line);
  }
  return run;
}

// Shell assignments that run velmora-run under a German locale, whose
// decimal separator is ",": compiled once into a folder of this process's
// own (LOCPATH), so no system locale needs to be installed, and removed at
// its exit. Empty when the locale cannot be made.
inline std::string CommaLocale() {
  struct TMadeLocale {
    std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("velmora-run-locale-" + std::to_string(getpid()));
    std::string Assignments;
    TMadeLocale() {
      std::error_code failed;
      std::filesystem::create_directories(Folder, failed);
      const std::string made = (Folder / "de_DE.UTF-8").string();
      const std::string command = "localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) == 0 && std::filesystem::exists(made))
        Assignments = "LOCPATH='" + Folder.string() + "' ";
    }
    ~TMadeLocale() {
      std::error_code ignored;
      std::filesystem::remove_all(Folder, ignored);
    }
  };
  static const TMadeLocale locale;
  return locale.Assignments;
}

// What a shell command prints on its standard output.
inline std::string ShellOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// velmora-run with its standard output going into reader, a shell command
// (head -n 3): out is what the reader printed; err and status are
// velmora-run's own.
inline TRunResult VelmoraRunInto(const std::string& args, const std::string& reader) {
  const auto base = std::filesystem::temp_directory_path() /
                    ("velmora-run-into-" + std::to_string(getpid()));
  const std::string err = base.string() + ".err", status = base.string() + ".status";
  const std::string command = "{ LC_ALL=C " VELMORA_RUN " " + args + " 2>" + err +
                              "; echo $? >" + status + "; } | " + reader;
  TRunResult run;
  run.out = ShellOutput(command);
  run.err = ReadAll(err);
  run.status = std::stoi("0" + ReadAll(status));
  std::filesystem::remove(err);
  std::filesystem::remove(status);
  return run;
}

inline std::string Sample(const char* name) { return std::string(SAMPLES_DIR) + "/" + name; }

inline std::string WriteCatapult(const char* name, const std::string& content) {
  const auto path = std::filesystem::temp_directory_path() /
                    (std::to_string(getpid()) + "-" + name);
  std::ofstream(path) << content;
  return path.string();
}

}  // namespace velmora_run_test
