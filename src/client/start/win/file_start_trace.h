#pragma once
// The start trace as the benchmark reads it. With the environment variable KVELA_START_TRACE naming a
// file, each moment is appended to that file as one line: the moment, the wall-clock time in
// microseconds since 1970, and the CPU time the process and the calling thread have used so far in
// microseconds. Without the variable nothing is opened or written, and the program hands no trace on.
#include <mutex>

#include "client/core/start_trace.h"
#include "base/win/handles.h"

class TFileStartTrace final : public IStartTrace {
public:
  // Reads the variable and opens its file for appending when it is set.
  TFileStartTrace() noexcept;

  // This trace when the variable asked for one and its file could be opened, else null.
  [[nodiscard]] IStartTrace* IfAsked() noexcept { return file_.valid() ? this : nullptr; }
  void Mark(const char* moment) noexcept override;

private:
  TKernelHandle file_;
  // Wine's appends of two threads at once can land at the same offset: one line at a time.
  std::mutex writing_;
};
