#pragma once
// A lock that processes, also of other users' sessions on one machine, take in turn: a file held
// open without sharing. The system closes the handle when its process ends, a crash or a kill
// included, so the lock never outlives its holder and nothing has to be cleaned up after one.
#include <string>

#include "base/win/handles.h"

class TLockFile {
public:
  enum class TTry {
    Taken,        // this process holds the lock now
    Held,         // another process holds it
    Unavailable,  // the file cannot be made or opened (no rights, no folder): nobody can hold it
  };

  explicit TLockFile(std::wstring path) : path_(std::move(path)) {}

  // Takes the lock if nobody holds it; the file stays (its existence means nothing).
  [[nodiscard]] TTry TryTake() noexcept;
  void Release() noexcept { handle_.reset(); }
  [[nodiscard]] const std::wstring& Path() const noexcept { return path_; }

private:
  std::wstring path_;
  TKernelHandle handle_;
};
