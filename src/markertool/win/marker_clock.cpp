#include "markertool/win/marker_clock.h"

#include <stdexcept>

#include "markertool/marker_line.h"
#include "text/win/ansi.h"

namespace {

using FormatCall = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int);

// Asks for the size first: a user's format may be longer than usual. A failing call throws, so
// that no marker without its date or time gets written.
std::wstring FormatMoment(FormatCall format, DWORD flags, const SYSTEMTIME& time) {
  const int size = format(LOCALE_USER_DEFAULT, flags, &time, nullptr, nullptr, 0);
  if (size <= 0) throw std::runtime_error("the moment cannot be formatted");
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  const int written = format(LOCALE_USER_DEFAULT, flags, &time, nullptr, text.data(), size);
  if (written <= 0) throw std::runtime_error("the moment cannot be formatted");
  text.resize(static_cast<std::size_t>(written) - 1);
  return text;
}

}  // namespace

std::string MarkerLineFor(const SYSTEMTIME& localTime) {
  const TimeOfDay time{localTime.wHour, localTime.wMinute, localTime.wSecond, localTime.wMilliseconds};
  const std::wstring date = FormatMoment(&GetDateFormatW, DATE_SHORTDATE, localTime);
  const std::wstring clock = FormatMoment(&GetTimeFormatW, 0, localTime);
  return MarkerLine(WideToAnsi(date), WideToAnsi(clock), time);
}

std::string MarkerLineNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return MarkerLineFor(now);
}
