#pragma once
// Whether a file's bytes are a whole Windows program for this machine, judged from its headers alone:
// a program that is still being copied, or was cut short, must never be started in place of a
// working one.
#include <string_view>

enum class TProgramImage {
  Complete,       // "MZ" and "PE" headers of an x64 executable, and every byte they promise is there
  NotAProgram,    // no "MZ" header
  NoPeHeader,     // an "MZ" header without the "PE" header it points at
  NotX64Program,  // another machine, a 32-bit optional header, a DLL or an image marked not executable
  Truncated,      // shorter than its headers say: sections, symbol table, signature
};

[[nodiscard]] TProgramImage CheckProgramImage(std::string_view bytes) noexcept;
