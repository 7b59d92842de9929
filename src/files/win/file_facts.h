#pragma once
// The file facts the start-up decision asks for, over the wide long-path aware platform calls.
#include <cstdint>
#include <string>

#include "system/date_time.h"

// True when the path names any directory entry, a folder included; false on any failure.
bool FileExists64(const std::string& path);
bool FileExists64(const std::wstring& path);
// True when the path names a folder; one trailing "\" is ignored.
bool DirExists64(const std::string& path);
// Last write time in local time at two-second resolution; 0 when the file cannot be found or opened.
TDateTime GetFileDate64(const std::string& path);
// Size in bytes; -1 when the file cannot be found or opened.
int64_t GetFileSize64(const std::string& path);
