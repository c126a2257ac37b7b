// An array whose elements are left as new[] leaves them, for tables the
// index fills before reading: what std::make_unique_for_overwrite gives,
// which not every standard library has yet (libc++ 14, Emscripten's).
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace tabs {

template <typename T>
std::unique_ptr<T[]> UninitializedArray(std::size_t size) {
  static_assert(std::is_trivially_default_constructible_v<T>, "left uninitialized only where that is free");
  return std::unique_ptr<T[]>(new T[size]);
}

}  // namespace tabs
