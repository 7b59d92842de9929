#pragma once
// The layout of the client configuration KvelaClient.ini and of the client's local folder: the names
// every reader and writer of the file uses, kept in one place so that none of them can drift.
#include <string>

#include "paths/paths.h"
#include "text/date_time.h"

namespace ClientIni {

// Where the client's folders and its main-program command are kept.
inline constexpr const char* DirsSection = "dirs";
inline constexpr const char* LocalKey = "local";      // the local folder
inline constexpr const char* NetworkKey = "network";  // the network folder
inline constexpr const char* AppKey = "app";          // the main-program command

// What the last successful synchronisation honoured.
inline constexpr const char* DatesSection = "dates";
inline constexpr const char* MarkerKey = "kvelaupdate";  // the marker text
inline constexpr const char* CheckKey = "check";         // the day, as CheckDatePicture gives it
inline constexpr const char* SkipKey = "skip";           // the skip list's last-write time, as DateTimeText
// Set, to the time the run began, before a run first changes the mirror; only a complete run's
// dates remove it. While it is there the mirror may be a mix of old and new files.
inline constexpr const char* UnfinishedKey = "unfinished";

inline constexpr const char* CheckDatePicture = "yyyy-mm-dd";

// How the starts on one installation take turns.
inline constexpr const char* UpdateSection = "update";
// How long a start that needs an update waits while another start updates the same folder, in
// seconds; then it starts from the network.
inline constexpr const char* WaitKey = "waitseconds";
inline constexpr int DefaultWaitSeconds = 300;
// How many folders of the share are listed at once during the scan, and how many files are copied
// at once: over a slow link each costs round trips, which side by side overlap.
inline constexpr const char* ListingsKey = "listings";
inline constexpr const char* CopiesKey = "copies";
inline constexpr int MaxParallel = 64;
// In the local folder: held open, without sharing, by the start that updates the mirror.
inline constexpr const char* LockFileName = "KvelaClient.lock";

// The live update of the program file.
inline constexpr const char* LiveUpdateSection = "liveupdate";
// Seconds each program the hand-over starts has for its start-up step (see ready_timeout.h).
inline constexpr const char* ReadyTimeoutKey = "readytimeout";

// The configuration is the program's own path with this extension; its name in the installed
// client's folder; and the place looked at when the program's own configuration is missing.
inline constexpr const char* Extension = "ini";
// Beside the configuration, while a run is unfinished: the files it writes (the configuration's
// path with this extension).
inline constexpr const char* PlanExtension = "plan";
inline constexpr const char* FileName = "KvelaClient.ini";
inline constexpr const char* FallbackPath = "C:\\KvelaClient\\KvelaClient.ini";

}  // namespace ClientIni

// The local mirror of the network folder, below the local folder.
inline constexpr const char* BinFolderName = "BIN";

// AddBackslash of the local folder followed by BinFolderName.
[[nodiscard]] inline std::string BinDirOf(const std::string& localDir) {
  return AddBackslash(localDir) + BinFolderName;
}

// The day of `now` as the last check (ClientIni::CheckKey) records it: a start whose stored check
// differs from today's updates.
[[nodiscard]] inline std::string CheckStampOf(const TLocalTime& now) {
  return FormatDatePicture(ClientIni::CheckDatePicture, now);
}
