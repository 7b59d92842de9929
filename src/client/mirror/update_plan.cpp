/*
 * Turns an update plan into bytes and back. Both directions share one field order: header, stamp,
 * an optional "*", the file names, then an empty field that closes the plan. The decoder refuses
 * bytes that lack this close or go on after it.
 */
#include "client/mirror/update_plan.h"

#include <cstdint>

namespace {

// The first field: what the file is and the version of its layout.
constexpr std::wstring_view kPlanHeader = L"KvelaClient update plan 1";
// A file field of this text stands for every file: no name can be "*".
constexpr std::wstring_view kEveryFile = L"*";

void PutField(std::string& bytes, std::wstring_view field) {
  for (const wchar_t unit : field) {
    const auto code = static_cast<uint16_t>(unit);
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>(code >> 8);
  }
  bytes.append(2, '\0');
}

std::wstring WideOf(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

}  // namespace

std::string EncodeUpdatePlan(const TUpdatePlan& plan) {
  std::string bytes;
  PutField(bytes, kPlanHeader);
  PutField(bytes, WideOf(plan.Stamp));
  if (plan.Everything) PutField(bytes, kEveryFile);
  for (const std::wstring& file : plan.Files) {
    // An empty name would be a lone zero unit, which the decoder takes for the closing field.
    if (!file.empty()) PutField(bytes, file);
  }
  PutField(bytes, {});
  return bytes;
}

bool DecodeUpdatePlan(std::string_view bytes, TUpdatePlan& plan) {
  plan = TUpdatePlan{};
  if (bytes.size() % 2 != 0) return false;
  std::vector<std::wstring> fields;
  std::wstring field;
  bool ended = false;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    if (ended) return false;  // nothing may follow the closing field
    const auto unit = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (unit != L'\0') {
      field += unit;
      continue;
    }
    // The first two fields may be empty without closing the plan. With an empty stamp, the first
    // empty field finds one field stored and is kept as the stamp; the next finds two and closes.
    ended = field.empty() && fields.size() >= 2;
    if (!ended) fields.push_back(std::move(field));
    field.clear();
  }
  // A closed plan has at least two fields, so the header and stamp can be indexed.
  if (!ended || fields[0] != kPlanHeader) return false;
  for (const wchar_t c : fields[1]) {
    if (c > 0x7F) return false;
    plan.Stamp += static_cast<char>(c);
  }
  for (std::size_t i = 2; i < fields.size(); ++i) {
    if (fields[i] == kEveryFile)
      plan.Everything = true;
    else
      plan.Files.push_back(std::move(fields[i]));
  }
  return true;
}
