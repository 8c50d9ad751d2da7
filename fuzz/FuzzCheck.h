#pragma once
// A broken promise ends the fuzzer's run like a crash, so libFuzzer keeps the
// input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velmora::fuzz {

// Non-printing bytes as \xNN, so a report shows what the text really held.
inline std::string Shown(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

inline void Require(bool condition, const char* what, std::string_view detail = {}) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n", what);
  if (!detail.empty()) std::fprintf(stderr, "  with: \"%s\"\n", Shown(detail).c_str());
  std::abort();
}

}  // namespace velmora::fuzz
