#pragma once
// The text a failed command shows: the error's own, and "Out of memory" for
// a throw that could not get the memory for its samples or a thread that
// could not start (the system had no room for its stack). The error box (or
// velmora-run) adds the full stop.

#include <exception>
#include <string>

namespace velmora {

std::string CommandErrorText(const std::exception& error);

// Whether error is one that CommandErrorText calls "Out of memory".
bool IsOutOfMemory(const std::exception& error);

}  // namespace velmora
