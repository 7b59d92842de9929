#pragma once
// Windows' own rule for converting to UTF-8, put in front of Wine's conversion. Windows refuses
// flags other than WC_ERR_INVALID_CHARS for UTF-8 (ERROR_INVALID_FLAGS) and a default character or
// used-default flag for UTF-7 and UTF-8 (ERROR_INVALID_PARAMETER); Wine 8 accepts both and converts.
// While an instance lives, every call of WideCharToMultiByte that this program makes through its
// import table (the product code linked into the test too) gets Windows' answer.
class TWindowsConversionRules {
public:
  TWindowsConversionRules();
  ~TWindowsConversionRules();
  TWindowsConversionRules(const TWindowsConversionRules&) = delete;
  TWindowsConversionRules& operator=(const TWindowsConversionRules&) = delete;

  // False when the program's import of WideCharToMultiByte could not be found or replaced.
  [[nodiscard]] bool Active() const noexcept { return slot_ != nullptr; }

private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};
