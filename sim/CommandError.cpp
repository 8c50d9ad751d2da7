#include "CommandError.h"

#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace velmora {
namespace {

// std::thread says EAGAIN; oneTBB, whose workers start one another, says
// it in words of its own.
bool IsThreadNotStarted(const std::exception& error) {
  if (const auto* system = dynamic_cast<const std::system_error*>(&error))
    return system->code() == std::errc::resource_unavailable_try_again;
  if (dynamic_cast<const std::runtime_error*>(&error))
    return std::string_view(error.what()).starts_with("pthread_create has failed");
  return false;
}

}  // namespace

bool IsOutOfMemory(const std::exception& error) {
  return dynamic_cast<const std::bad_alloc*>(&error) || IsThreadNotStarted(error);
}

std::string CommandErrorText(const std::exception& error) {
  if (IsOutOfMemory(error)) return "Out of memory";
  return error.what();
}

}  // namespace velmora
