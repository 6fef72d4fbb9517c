// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// One owner for a system resource that is closed by one call: a window, a
// loaded library, a kernel handle. The resource kind is a traits type;
// scoped_handle.h names the Win32 ones. Pure: it includes nothing of the
// system itself.
#ifndef BASE_INCLUDE_BASE_SCOPED_RESOURCE_H_
#define BASE_INCLUDE_BASE_SCOPED_RESOURCE_H_

#include <utility>

namespace keldan {

// Traits supplies:
//   using Type = ...;                  the resource's value type
//   static Type Invalid();             the value that means "none"
//   static bool IsValid(Type value);   whether value is a resource to release
//   static void Close(Type value);     releases a valid value
//
// Owns one value and closes it when it goes out of scope or is reset. Moves,
// never copies.
template <typename Traits>
class ScopedResource {
 public:
  using Type = typename Traits::Type;

  ScopedResource() = default;
  explicit ScopedResource(Type value) : value_(value) {}
  ~ScopedResource() { reset(); }

  ScopedResource(ScopedResource&& other) noexcept : value_(other.release()) {}
  ScopedResource& operator=(ScopedResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ScopedResource(const ScopedResource&) = delete;
  ScopedResource& operator=(const ScopedResource&) = delete;

  bool valid() const { return Traits::IsValid(value_); }
  Type get() const { return value_; }

  // Closes the value held (if valid) and holds `value` instead.
  void reset(Type value = Traits::Invalid()) {
    const Type old = std::exchange(value_, value);
    if (Traits::IsValid(old)) Traits::Close(old);
  }

  // Gives the value up without closing it: the caller owns it now (or lets it
  // go on purpose, for a resource that must outlive this owner).
  Type release() { return std::exchange(value_, Traits::Invalid()); }

 private:
  Type value_ = Traits::Invalid();
};

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_SCOPED_RESOURCE_H_
