/*
 * Checks the order in which TConfig refuses a call: no open configuration first, then a write to a
 * read-only one, then a missing section. The tests run on an in-memory file store, provoke a
 * refusal and compare exception type and exact text through MessageOf. They also check that
 * refused calls leave content, modified flag and store as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/config.h"
#include "error_message.h"
#include "support/memory_file_store.h"

namespace {

const char* const kPath = "C:\\Kvela\\KvelaClient.ini";

TEST(ConfigGuards, EveryOperationNeedsAnOpenConfig) {
  MemoryFileStore files;
  TConfig config(files);
  config.SelectSection("dirs");  // the open check comes before the section check
  const std::function<void()> calls[] = {
      [&] { config.SetReadOnly(true); },
      [&] { (void)config.IsReadOnly(); },
      [&] { (void)config.ReadString("local", ""); },
      [&] { config.WriteString("local", "x"); },
      [&] { config.UpdateFile(); },
  };
  for (const auto& call : calls) EXPECT_EQ(MessageOf<EInvalidSection>(call), "Zadny config neni otevren");

  config.SelectSection("");
  EXPECT_EQ(MessageOf<EInvalidSection>([&] { (void)config.ReadString("local", ""); }), "Zadny config neni otevren");
  // The refused UpdateFile call must neither create the file nor ask for its folder.
  EXPECT_FALSE(files.Has(kPath));
  EXPECT_EQ(files.ForcedFolders.size(), 0u);
}

TEST(ConfigGuards, ClosedAgainAfterClose) {
  MemoryFileStore files;
  TConfig config(files);
  config.OpenIniFile(kPath);
  config.Close();
  EXPECT_FALSE(config.IsOpen());
  EXPECT_EQ(MessageOf<EInvalidSection>([&] { (void)config.IsReadOnly(); }), "Zadny config neni otevren");
}

TEST(ConfigGuards, ReadOnlyWriteIsRefusedBeforeTheSectionCheck) {
  MemoryFileStore files;
  files.Files[kPath] = "[dirs]\r\nlocal=old\r\n";
  TConfig config(files);
  config.OpenIniFile(kPath);
  config.SetReadOnly(true);
  EXPECT_TRUE(config.IsReadOnly());
  // No section selected: the read-only check still answers first.
  EXPECT_EQ(MessageOf<EReadOnlyWriting>([&] { config.WriteString("local", "new"); }),
            "Writing field to ReadOnly TConfig object");
  config.SelectSection("dirs");
  EXPECT_EQ(MessageOf<EReadOnlyWriting>([&] { config.WriteString("local", "new"); }),
            "Writing field to ReadOnly TConfig object");
  EXPECT_FALSE(config.IsModified());
  EXPECT_EQ(config.ReadString("local", ""), "old");

  // Lifting the flag is enough: the section selected earlier stays selected and the same write now
  // succeeds.
  config.SetReadOnly(false);
  EXPECT_FALSE(config.IsReadOnly());
  config.WriteString("local", "new");
  EXPECT_TRUE(config.IsModified());
  EXPECT_EQ(config.ReadString("local", ""), "new");
}

TEST(ConfigGuards, NoSectionSelected) {
  MemoryFileStore files;
  TConfig config(files);
  config.OpenIniFile(kPath);
  EXPECT_EQ(MessageOf<EInvalidSection>([&] { (void)config.ReadString("local", "d"); }),
            "No section specified; ident=local");
  EXPECT_EQ(MessageOf<EInvalidSection>([&] { config.WriteString("app", "x"); }), "No section specified; ident=app");
  // With an empty key name the message loses its "; ident=" tail.
  EXPECT_EQ(MessageOf<EInvalidSection>([&] { config.WriteString("", "x"); }), "No section specified");
  // "[ ]" counts as no selection, because the brackets and the space leave an empty name.
  config.SelectSection("[ ]");
  EXPECT_EQ(MessageOf<EInvalidSection>([&] { (void)config.ReadString("", "d"); }), "No section specified");
  EXPECT_FALSE(config.IsModified());
  // kPath is not in the store, so a section here could come only from a refused write.
  EXPECT_TRUE(config.IniFile()->Sections().empty());
}

}  // namespace
