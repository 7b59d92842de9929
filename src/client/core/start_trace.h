#pragma once
// The moments one start of the program passes (entered, decided, window shown, scanned, ...), noted
// for the benchmark's account of where a start spends its time. The program notes them only when
// the benchmark asks for it; a user's start has no trace and notes nothing.
class IStartTrace {
public:
  virtual ~IStartTrace() = default;
  // Notes that the start has reached this moment: a short name of letters. Any thread may call it.
  virtual void Mark(const char* moment) noexcept = 0;
};

// Marks the moment on the trace, if there is one.
inline void MarkStart(IStartTrace* trace, const char* moment) noexcept {
  if (trace != nullptr) trace->Mark(moment);
}
