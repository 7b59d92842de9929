#pragma once
// COM for the calling thread for the owner's lifetime: CoInitialize on construction, the matching
// CoUninitialize on destruction, so that the thread's COM state afterwards is what it was before.
#include <windows.h>
#include <objbase.h>

class TComInit {
public:
  TComInit() noexcept : Result(CoInitialize(nullptr)) {}
  TComInit(const TComInit&) = delete;
  TComInit& operator=(const TComInit&) = delete;
  TComInit(TComInit&&) = delete;
  TComInit& operator=(TComInit&&) = delete;
  // A failed initialisation (e.g. a thread already in the multithreaded apartment) is not paired:
  // uninitialising it would take away the thread's own COM.
  ~TComInit() {
    if (SUCCEEDED(Result)) CoUninitialize();
  }

  [[nodiscard]] HRESULT result() const noexcept { return Result; }

private:
  HRESULT Result;
};
