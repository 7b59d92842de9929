#include "config/ini_file_text.h"

#include "text/text_file.h"
#include "text/utf16.h"

namespace {

// The text up to its first zero; false when anything but zeros follows it, as in a file of another
// coding or a damaged one, which a write of the cut text would lose.
bool CutAtZero(std::string_view& text) {
  const size_t zero = text.find('\0');
  if (zero == std::string_view::npos) return true;
  if (text.find_first_not_of('\0', zero) != std::string_view::npos) return false;
  text = text.substr(0, zero);
  return true;
}

}  // namespace

bool DecodeIniFile(std::string_view bytes, const ITextCoding* coding, std::string& text, TIniFileCoding& fileCoding) {
  text.clear();
  if (bytes.starts_with(kUtf16BigEndianMark)) return false;
  TIniFileCoding found = TIniFileCoding::Ansi;
  std::string utf8;
  std::string_view body = bytes;
  if (bytes.starts_with(kUtf16Mark)) {
    if (!Utf16LeToUtf8(bytes.substr(kUtf16Mark.size()), utf8)) return false;
    body = utf8;
    found = TIniFileCoding::Utf16;
  } else if (bytes.starts_with(kUtf8Mark)) {
    body = bytes.substr(kUtf8Mark.size());
    found = TIniFileCoding::Utf8;
  }
  if (!CutAtZero(body)) return false;
  if (found != TIniFileCoding::Ansi && coding && !coding->Utf8ToAnsi(body, text)) {
    // Not valid UTF-8 after its mark (converted UTF-16 always is): the bytes as they are.
    found = TIniFileCoding::Ansi;
  }
  if (found == TIniFileCoding::Ansi || !coding) text = std::string(body);
  fileCoding = found;
  return true;
}

std::string EncodeIniFile(std::string_view text, TIniFileCoding fileCoding, const ITextCoding* coding) {
  if (fileCoding == TIniFileCoding::Ansi) return std::string(text);
  const std::string utf8 = coding ? coding->AnsiToUtf8(text) : std::string(text);
  if (fileCoding == TIniFileCoding::Utf8) return std::string(kUtf8Mark) + utf8;
  return std::string(kUtf16Mark) + Utf8ToUtf16Le(utf8);
}
