/*
 * Reads environment variables and overrides them for a scope: the constructor saves each earlier
 * value just before setting the new one, and the destructor puts them back.
 */
#include "support/win/environment_scope.h"

#include <windows.h>

#include <ranges>

std::optional<std::wstring> EnvironmentValue(const std::wstring& name) {
  // A size of 0 is ambiguous, so the error is cleared first to tell an unset variable from an
  // empty one.
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::wstring>(L"");
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  // For "abc" size is 4, counting the terminator, and length is 3.
  value.resize(length < size ? length : 0);
  return value;
}

ScopedEnvironment::ScopedEnvironment(const Values& values) {
  for (const auto& [name, value] : values) {
    earlier_.emplace_back(name, EnvironmentValue(name));
    SetEnvironmentVariableW(name.c_str(), value.c_str());
  }
}

ScopedEnvironment::ScopedEnvironment(const std::wstring& name, const std::wstring& value)
    : ScopedEnvironment(Values{{name, value}}) {}

ScopedEnvironment::~ScopedEnvironment() {
  // Backwards, so that a name set twice gets its first earlier value.
  for (const auto& [name, value] : std::views::reverse(earlier_))
    SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
}
