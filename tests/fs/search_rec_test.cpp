#include "fs/search_rec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ListingFilter, PassesOverTheBitsTheFilterLacks) {
  struct Case {
    uint32_t Filter;
    uint32_t Attributes;
    bool Listed;
  };
  const std::vector<Case> cases = {
      // 63 lists everything, odd bits included.
      {faAnyFile, faHidden | faSysFile, true},
      {faAnyFile, faDirectory | faHidden, true},
      {faAnyFile, faVolumeId, true},
      {faAnyFile, faReparsePoint | faDirectory, true},
      // 16: folders and plain files, no hidden or system entries.
      {faDirectory, 0, true},
      {faDirectory, faArchive | faReadOnly, true},
      {faDirectory, faDirectory, true},
      {faDirectory, faDirectory | faReparsePoint, true},
      {faDirectory, faHidden, false},
      {faDirectory, faSysFile | faArchive, false},
      {faDirectory, faDirectory | faHidden, false},
      {faDirectory, faVolumeId, false},
      // 0: plain files only.
      {0, faArchive | faReadOnly | faNormal, true},
      {0, faDirectory, false},
      // A filter with the hidden bit lets hidden entries through, but only that.
      {faHidden, faHidden | faArchive, true},
      {faHidden, faHidden | faSysFile, false},
      {faHidden | faSysFile | faDirectory, faHidden | faSysFile | faDirectory, true},
      // Bits outside hidden, system, volume label and folder never exclude.
      {faReadOnly, faArchive, true},
      {faArchive, faDirectory, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!IsPassedOver(c.Attributes, ExcludedAttributes(c.Filter)), c.Listed)
        << "filter " << c.Filter << ", attributes " << c.Attributes;
  }
}

}  // namespace
