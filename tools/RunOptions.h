#pragma once
// velmora-run's command line: its options and the one catapult file.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

struct TRunOptions {
  bool Help = false;
  // A file that holds no catapult (too big, not text, no catapult key) is
  // an error, not a throw of the defaults.
  bool Strict = false;
  std::string File;
};

// The arguments after the program's name. Empty, with error set, when they
// are no command velmora-run knows.
std::optional<TRunOptions> ParseRunOptions(std::span<const std::string_view> args,
                                           std::string& error);

extern const char kRunUsage[];

}  // namespace velmora
