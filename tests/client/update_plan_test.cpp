// The plan of a run's writes as bytes on the disk: read back as written, and refused when not whole.
#include <gtest/gtest.h>

#include <string>

#include "client/mirror/update_plan.h"

TEST(UpdatePlan, RoundTripsAndRefusesWhatIsNotWhole) {
  TUpdatePlan plan;
  plan.Stamp = "2026-12-15 09:30:05";
  plan.Files = {L"a.dll", L"Sub\\\u010Dást \u0141\u00F3d\u017A.txt", L"x"};
  const std::string bytes = EncodeUpdatePlan(plan);
  TUpdatePlan read;
  ASSERT_TRUE(DecodeUpdatePlan(bytes, read));
  EXPECT_EQ(read.Stamp, plan.Stamp);
  EXPECT_EQ(read.Files, plan.Files);
  EXPECT_FALSE(read.Everything);

  TUpdatePlan all;
  all.Everything = true;
  ASSERT_TRUE(DecodeUpdatePlan(EncodeUpdatePlan(all), read));
  EXPECT_TRUE(read.Everything);
  EXPECT_TRUE(read.Files.empty());

  for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(DecodeUpdatePlan(bytes.substr(0, cut), read)) << cut;
  EXPECT_FALSE(DecodeUpdatePlan(bytes + std::string(2, 'x'), read));
  std::string otherHeader = bytes;
  otherHeader[0] = 'k';
  EXPECT_FALSE(DecodeUpdatePlan(otherHeader, read));
}
