#pragma once
// The files a run is about to write into the mirror, recorded beside the configuration before the
// mirror first changes. A power cut can leave a written file with the network file's size and time
// but other bytes (the file system journals names, sizes and times, not data), so the next start
// cannot tell such a file by its facts: it copies every file of the plan again instead.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct TUpdatePlan {
  // The unfinished mark the plan belongs to: a plan is only believed beside its own mark.
  std::string Stamp;
  // Not known which files a run wrote: every file of the mirror counts as written.
  bool Everything = false;
  // Paths relative to the mirror, names as the network listing gave them ("Sub\b.dat").
  std::vector<std::wstring> Files;
};

// The plan as bytes: UTF-16 code units, little-endian, each field ended by a zero unit (a name can
// hold any character but that one), and an empty field at the end, so that a cut-short file is
// told from a whole one.
[[nodiscard]] std::string EncodeUpdatePlan(const TUpdatePlan& plan);
// False for bytes that are not a whole plan.
[[nodiscard]] bool DecodeUpdatePlan(std::string_view bytes, TUpdatePlan& plan);

// The plan as the scan asks it, keyed by the file system's case rule (`nameKey`, applied to the
// whole relative path).
class TWrittenFiles {
public:
  TWrittenFiles() = default;
  template <class NameKey>
  TWrittenFiles(const TUpdatePlan& plan, NameKey&& nameKey) : everything_(plan.Everything) {
    keys_.reserve(plan.Files.size());
    for (const std::wstring& file : plan.Files) keys_.insert(nameKey(file));
  }
  [[nodiscard]] bool Empty() const noexcept { return !everything_ && keys_.empty(); }
  [[nodiscard]] bool Everything() const noexcept { return everything_; }
  // True when the key of a relative path is one of the plan's.
  [[nodiscard]] bool HasKey(const std::wstring& key) const { return everything_ || keys_.count(key) != 0; }

private:
  bool everything_ = false;
  std::unordered_set<std::wstring> keys_;
};
