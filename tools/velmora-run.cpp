// velmora-run FILE.cat: loads the catapult on top of the window's start-up
// values, as "Load Catapult" does, fires it once, as "Fire!" does, and prints
// the firing pane, a line "----" and the flight pane as they stand after the
// animation has run to its end. The options ask for one of the studies of
// RunStudyTable() instead, each printed by its own file under studies/.

#include <tbb/global_control.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "CatapultFile.h"
#include "CatapultSetup.h"
#include "CommandError.h"
#include "IniFile.h"
#include "Project.h"
#include "RunOptions.h"
#include "RunStudies.h"
#include "StudyRun.h"
#include "WholeFile.h"

namespace {

using namespace velmora;

// The literals on either side are joined to VELMORA_VERSION at compile time, so the macro has to
// be a string literal itself.
const char kVersion[] =
    "velmora-run (Velmora) " VELMORA_VERSION "\n"
    "Copyright (C) the Velmora developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Takes the decimal separator from the user's environment. setlocale changes LC_NUMERIC for the
// whole process, so C functions such as printf and strtod follow it from here on. A separator that
// is empty or longer than one byte does not fit a char, and "." is used in its place.
char LocaleSeparator() {
  std::setlocale(LC_NUMERIC, "");
  const char* point = std::localeconv()->decimal_point;
  return std::strlen(point) == 1 ? point[0] : '.';
}

// Only the exact text "-" counts, so a file of that name is still reached as "./-".
bool IsStandardInput(const std::string& path) { return path == "-"; }

std::string ShownName(const std::string& path) {
  return IsStandardInput(path) ? "standard input" : path;
}

// Why the text (the file's with the keys set on the command line) holds no
// catapult at all; empty when it holds one.
std::string WhyNoCatapult(const TFileText& file, const std::string& text) {
  TFileText withSets = file;
  // Only a file that was read has its text replaced by the one with the keys set. With any other
  // status the file goes on as it is, so the reason given is the file's own.
  if (file.Status == TFileText::TStatus::Read) withSets.Text = text;
  return WhyNoCatapult(withSets);
}

// The checks of the command line that need the catapult file's keys and
// the summary's; empty when it passes.
std::string WhyNotRunnable(const TRunOptions& options) {
  auto named = [](const std::string& section, const std::string& key) {
    return ShownArgument(section + "/" + key);
  };
  for (const TKeyArgument& set : options.Sets) {
    if (!IsCatapultKey(KeyOf(set.Section, set.Key)))
      return "--set: no catapult key " + named(set.Section, set.Key);
    if (const std::string why = WhyValueUnread(KeyOf(set.Section, set.Key), set.Value, ShownArgument(set.Value));
        !why.empty())
      return "--set: " + why;
  }
  if (options.Across && !IsCatapultKey(KeyOf(options.Across->Section, options.Across->Key)))
    return "--across: no catapult key " + named(options.Across->Section, options.Across->Key);
  if (options.Sweep && !IsCatapultKey(KeyOf(options.Sweep->Section, options.Sweep->Key)))
    return "--sweep: no catapult key " + named(options.Sweep->Section, options.Sweep->Key);
  if (options.Vary) {
    const TCatapultKey key = KeyOf(options.Vary->Section, options.Vary->Key);
    if (!IsCatapultKey(key)) return "--vary: no catapult key " + named(key.Section, key.Key);
    if (IsWholeNumberKey(key))
      return "--vary: " + key.Name() + " takes whole numbers; sweep it with --sweep";
    // A chart's cell throws the value it sets over the value across: a
    // chart of one quantity against itself would print each column alike.
    if (options.Across && EntryOfKey(key) &&
        EntryOfKey(KeyOf(options.Across->Section, options.Across->Key)) == EntryOfKey(key))
      return "--across and --vary name the same key, " + named(key.Section, key.Key);
  }
  for (const TToleranceArgument& t : options.Tolerances)
    if (!EntryOfKey(KeyOf(t.Section, t.Key)))
      return "--tolerance: " + t.Section + "/" + t.Key + " is no entry quantity of a catapult file";
  if (options.Mode == TRunMode::MostReliable &&
      !EntryOfKey(KeyOf(options.Vary->Section, options.Vary->Key)))
    return "--vary: " + options.Vary->Section + "/" + options.Vary->Key +
           " is no entry quantity of a catapult file";
  if (!options.Objective.empty() && !IsNumericSummaryKey(options.Objective))
    return "no summary number '" + ShownArgument(options.Objective) +
           "' (velmora-run --help lists them)";
  if (options.Converged && options.Objective == "range_change_at_double_rate")
    return "--converged: the converged throw has no range change at doubled rates";
  return {};
}

int Run(const TRunOptions& options) {
  if (const std::string why = WhyNotRunnable(options); !why.empty()) return Refusal(why);
  const TRunStudy& study = RunStudyOf(options.Mode);
  if (!study.ReadsCatapult) return study.Run({options, {}, {}, '.'});
  const std::string& path = options.File;
  const std::string shown = ShownName(path);
  TFileText file;
  try {
    file = CatapultOfFile(IsStandardInput(path) ? ReadStandardInputText(kMaxProjectSize)
                                                : ReadFileText(path, kMaxProjectSize));
  } catch (const EProjectRefused& e) {
    return Refusal(shown + " was not opened: " + e.what());
  }
  if (file.Status == TFileText::TStatus::Missing || file.Status == TFileText::TStatus::NotAFile ||
      file.Status == TFileText::TStatus::Unreadable) {
    std::cerr << "velmora-run: cannot open " << shown << ": " << WhyNotOpened(path, file) << '\n';
    return kRefused;
  }
  std::string text = file.Status == TFileText::TStatus::Read ? file.Text : std::string();
  for (const TKeyArgument& set : options.Sets)
    text = WithKey(text, KeyOf(set.Section, set.Key), set.Value);
  if (const std::string why = WhyNoCatapult(file, text); !why.empty()) {
    if (options.Strict) {
      std::cerr << "velmora-run: " << shown << " holds no catapult: " << why << '\n';
      return kRefused;
    }
    std::cerr << "velmora-run: " << shown << " ignored: " << why
              << "; the catapult file's defaults are thrown\n";
  }

  const char separator = LocaleSeparator();
  const std::vector<TUnreadValue> unread = UnreadValues(TIniReader(text), separator);
  for (const TUnreadValue& u : unread) {
    std::cerr << "velmora-run: " << shown << ": " << UnreadValueText(u);
    if (!options.Strict) std::cerr << "; its default " << u.Default << " is thrown";
    std::cerr << '\n';
  }
  if (options.Strict && !unread.empty()) return kRefused;
  return study.Run({options, path, text, separator});
}

// Standard output through a buffer of our own that remembers why its first
// failed write failed (a full disk, a closed pipe): by the time a stream is
// asked, the reason of a write made while it was buffering is long lost.
class TCheckedOutput final : public std::streambuf {
 public:
  // rdbuf puts this buffer under std::cout and hands back the old one, which is kept. From here on
  // all that is printed there passes through this object.
  TCheckedOutput() : Saved(std::cout.rdbuf(this)) { setp(Buffer, Buffer + sizeof Buffer); }
  // std::cout outlives this object and is flushed at exit, so it must not be left with a buffer
  // that is gone. Nothing is written here: call Write before, or the text still waiting is lost.
  ~TCheckedOutput() override { std::cout.rdbuf(Saved); }

  // The reason something could not be written; empty when all was.
  std::string Write() {
    // The result can be dropped, as Error holds the first failure of this or any earlier write.
    sync();
    return Error == 0 ? std::string() : std::strerror(Error);
  }

 protected:
  int_type overflow(int_type c) override {
    // Called when the buffer is full. sync empties it and resets its pointers, so there is room
    // for the character below.
    if (sync() != 0) return traits_type::eof();
    // An end-of-file value stands for no character and asks only for the flush.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    const char* data = pbase();
    size_t size = static_cast<size_t>(pptr() - pbase());
    // write may take only part of the data. Of 100 bytes with 60 taken, data moves on by 60 and
    // the remaining 40 go into the next round. Once Error is set the loop is not entered again, so
    // the first reason is never overwritten and nothing follows a gap in the output.
    while (size > 0 && Error == 0) {
      const ssize_t n = ::write(STDOUT_FILENO, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Error = errno;
      else data += n, size -= static_cast<size_t>(n);
    }
    // Emptied after a failure too: the output is lost by then, and a buffer kept full would have
    // no room for what is still printed.
    setp(Buffer, Buffer + sizeof Buffer);
    return Error == 0 ? 0 : -1;
  }

 private:
  char Buffer[65536];
  int Error = 0;
  std::streambuf* Saved;
};

// Ends a run by writing what is still buffered. A failed write outranks the status the run had, a
// refusal's 2 as well as 0, since a cut output must not pass for a whole one. Each way out of main
// after the buffer is made goes through here.
int Finish(TCheckedOutput& output, int status) {
  if (const std::string why = output.Write(); !why.empty()) {
    std::cerr << "velmora-run: cannot write standard output: " << why << '\n';
    return kFailed;
  }
  return status;
}

void Say(const char* text) {
  for (size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// What is raised where nothing can catch it ends the run as a failure said
// in words, never an abort: a oneTBB worker that cannot start another
// raises "pthread_create has failed" on its own thread. The first thread
// to get here says it, allocating nothing (memory may be what ran out);
// any other waits for the end.
// Only one thread ends the run: the first to claim it; any other waits
// for the end, so no second message starts while the process goes away.
void ClaimTheEnd() {
  static std::atomic_flag claimed;
  if (claimed.test_and_set())
    for (;;) ::pause();
}

[[noreturn]] void EndUncaught() {
  ClaimTheEnd();
  const std::exception_ptr raised = std::current_exception();
  const char* what = nullptr;
  bool outOfMemory = false;
  try {
    if (raised) std::rethrow_exception(raised);
  } catch (const std::exception& e) {
    what = e.what();
    outOfMemory = IsOutOfMemory(e);
  } catch (...) {
  }
  Say("velmora-run: ");
  if (outOfMemory) {
    Say("Out of memory");
  } else {
    Say("the run could not go on");
    if (what) Say(": "), Say(what);
  }
  Say(".\n");
  std::_Exit(kFailed);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(EndUncaught);
  // A reader that goes away (a closed pipe) makes a write fail with EPIPE,
  // said and ended as any failed write, not a silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  TRunOptionsError error;
  const std::optional<TRunOptions> options = ParseRunOptions(args, error);
  if (!options) {
    std::cerr << "velmora-run: " << error.Text << '\n';
    if (error.UsageHelps) std::cerr << RunUsage();
    return kRefused;
  }
  // Every parallel loop of the run keeps to the threads asked for.
  std::optional<tbb::global_control> threads;
  if (options->Threads)
    threads.emplace(tbb::global_control::max_allowed_parallelism, *options->Threads);
  TCheckedOutput output;
  if (options->Help) {
    std::cout << RunUsage();
    return Finish(output, 0);
  }
  if (options->Version) {
    std::cout << kVersion;
    return Finish(output, 0);
  }
  // What a library raises that no mode knows (a solver giving up on its
  // step, say) is said and ends the run as a failure, not as a crash.
  int status = 0;
  try {
    status = Run(*options);
  } catch (const std::exception& e) {
    status = IsOutOfMemory(e) ? Failure("Out of memory.")
                              : Failure(std::string("the run could not go on: ") + e.what() + ".");
  }
  // A worker thread that fails from here on (one that cannot start under a
  // memory limit) adds nothing to what was said.
  status = Finish(output, status);
  ClaimTheEnd();
  return status;
}
