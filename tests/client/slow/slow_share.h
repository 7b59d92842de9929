#pragma once
// The share behind a slow link that scripts/lib/slow-link-rig serves while these tests run, as a
// Windows program under Wine sees it: the share as \\<server>\kvela, the served folder on the host
// side (where the tests lay out the network folder without paying the link), and the rig's log of
// round trips, one line "<operation> <path>" for each delay the link charged.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class SlowShare {
public:
  // Reads the rig from the environment that slow-link-rig sets.
  SlowShare();

  // Why the share cannot be used (the tests ran without the rig); empty when it can.
  [[nodiscard]] const std::string& Problem() const noexcept { return problem_; }

  // \\<server>\kvela\<relative>: what the client is given as its network folder.
  [[nodiscard]] std::wstring Unc(std::wstring_view relative) const;
  // The same folder as the host's disk holds it (a Z: path); reaching it costs no round trip.
  [[nodiscard]] std::wstring Served(std::wstring_view relative) const;
  // The delay of one round trip.
  [[nodiscard]] int DelayMs() const noexcept { return delayMs_; }

  // The round trips charged so far, in the order the link charged them ("open /a/b.txt").
  [[nodiscard]] std::vector<std::string> RoundTrips() const;

private:
  std::string problem_;
  std::wstring unc_;     // \\<server>\kvela
  std::wstring served_;  // Z:\...\export
  std::wstring log_;     // Z:\...\round-trips.log
  int delayMs_ = 0;
};
