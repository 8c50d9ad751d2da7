/*
 * Picks a failure's text by the exception's dynamic type, subclasses included.
 */
#include "CommandError.h"

#include <new>

namespace velmora {

std::string CommandErrorText(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory";
  return error.what();
}

}  // namespace velmora
