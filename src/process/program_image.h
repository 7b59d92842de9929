#pragma once
// Whether a file's bytes are a whole Windows program for this machine, judged from its headers alone:
// a program that is still being copied, or was cut short, must never be started in place of a
// working one. Only the headers are read (and the length of a symbol table's strings), never the
// whole file: the check runs at every start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TProgramImage {
  Complete,       // "MZ" and "PE" headers of an x64 executable, and every byte they promise is there
  NotAProgram,    // no "MZ" header
  NoPeHeader,     // an "MZ" header without the "PE" header it points at
  NotX64Program,  // another machine, a 32-bit optional header, a DLL or an image marked not executable
  Truncated,      // shorter than its headers say: sections, symbol table, signature; or unreadable there
};

// A program file as the check reads it: its size, and pieces of it.
class IProgramBytes {
public:
  virtual ~IProgramBytes() = default;
  [[nodiscard]] virtual uint64_t Size() const noexcept = 0;
  // The `count` bytes at `offset`, which the caller has checked lie within Size(); false when they
  // could not be read.
  [[nodiscard]] virtual bool Read(uint64_t offset, std::size_t count, std::string& bytes) noexcept = 0;
};

[[nodiscard]] TProgramImage CheckProgramImage(IProgramBytes& file) noexcept;
// The same over a whole file in memory.
[[nodiscard]] TProgramImage CheckProgramImage(std::string_view bytes) noexcept;
