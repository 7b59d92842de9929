#pragma once
// Which processes have a file open, so that a file that could not be written can name who holds
// it. The Win32 implementation is TRestartManagerHolders; tests give a fake.
#include <cstdint>
#include <string>
#include <vector>

struct TFileHolder {
  uint32_t ProcessId = 0;
  std::wstring Name;  // the name the system shows for the process; may be empty
};

class IFileHolders {
public:
  virtual ~IFileHolders() = default;
  // Fills holders with the processes that have the file open now (none is a valid answer: the
  // holder may have let go since). False when the platform could not tell; holders is then empty.
  [[nodiscard]] virtual bool Find(const std::wstring& path, std::vector<TFileHolder>& holders) = 0;
};
