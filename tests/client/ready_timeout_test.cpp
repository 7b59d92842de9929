/*
 * Runs ReadyTimeoutSeconds over configuration texts held in a MemoryFileStore and expects the
 * seconds set under [liveupdate], or 60 when there is no usable value.
 */
#include "client/liveupdate/ready_timeout.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_file_store.h"

namespace {

TEST(ReadyTimeout, ComesFromTheConfigurationOrElseTheDefault) {
  const std::string ini = "C:\\Kvela\\KvelaClient.ini";
  struct Case {
    const char* text;  // nullptr: no file
    unsigned long seconds;
  };
  // The values 1 and 3600 pass while 0 and 3601 do not, which pins both ends of the range. A
  // number outside it gives 60, not the nearest bound.
  const Case cases[] = {
      {nullptr, 60},
      {"[dirs]\r\nlocal=C:\\Kvela\r\n", 60},
      {"[liveupdate]\r\nreadytimeout=5\r\n", 5},
      {"[dirs]\r\nlocal=C:\\Kvela\r\n[LiveUpdate]\r\nReadyTimeout=120\r\n", 120},
      {"[liveupdate]\r\nreadytimeout=1\r\n", 1},
      {"[liveupdate]\r\nreadytimeout=3600\r\n", 3600},
      {"[liveupdate]\r\nreadytimeout=3601\r\n", 60},
      {"[liveupdate]\r\nreadytimeout=0\r\n", 60},
      {"[liveupdate]\r\nreadytimeout=-5\r\n", 60},
      {"[liveupdate]\r\nreadytimeout=half a minute\r\n", 60},
      {"[liveupdate]\r\nreadytimeout=\r\n", 60},
      {"[dirs]\r\nreadytimeout=5\r\n", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "no file" : c.text);
    MemoryFileStore store;
    if (c.text != nullptr) store.Files[ini] = c.text;
    EXPECT_EQ(ReadyTimeoutSeconds(store, ini), c.seconds);
    EXPECT_TRUE(store.WrittenPaths.empty()) << "only read";
  }
  MemoryFileStore held;
  held.Files[ini] = "[liveupdate]\r\nreadytimeout=5\r\n";
  // The text holds a valid 5, so 60 can only come from the refused read.
  held.LockedPaths.insert(ini);
  EXPECT_EQ(ReadyTimeoutSeconds(held, ini), 60u) << "an unreadable configuration gives the default";
}

}  // namespace
