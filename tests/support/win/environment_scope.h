#pragma once
// The environment a test's started programs inherit.
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The variable's value; nothing when it is not set.
[[nodiscard]] std::optional<std::wstring> EnvironmentValue(const std::wstring& name);

// Sets environment variables for the processes a test starts while it lives, and gives each back
// its earlier value (or removes it) at the end.
class ScopedEnvironment {
 public:
  using Values = std::vector<std::pair<std::wstring, std::wstring>>;
  explicit ScopedEnvironment(const Values& values);
  ScopedEnvironment(const std::wstring& name, const std::wstring& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> earlier_;
};
