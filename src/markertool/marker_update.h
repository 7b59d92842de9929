#pragma once
// One run of the marker tool: work out where the marker goes, write it, report how it went.
#include <string>
#include <string_view>

// What the run needs from the system; the Win32 one is the real thing, tests bring their own.
class IMarkerPlatform {
 public:
  virtual ~IMarkerPlatform() = default;
  // The marker line for the current local date and time, in the ANSI code page.
  virtual std::string CurrentMarkerLine() = 0;
  // Writes the bytes as the whole content of the file, in its place (no other file is made beside
  // it). False when it could not be written.
  [[nodiscard]] virtual bool SaveMarker(const std::wstring& path, std::string_view bytes) noexcept = 0;
};

enum class MarkerResult { Done, Failed };

// Writes the marker next to the program whose full path is given. Every error ends as Failed; the
// tool reports nothing beyond its one message.
[[nodiscard]] MarkerResult UpdateMarker(std::wstring_view ownPath, IMarkerPlatform& platform) noexcept;
