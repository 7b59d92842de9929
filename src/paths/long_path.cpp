/*
 * Converts Windows paths between the plain and the "\\?\" form, with one set of templates behind
 * the wide and narrow functions. Long decides by length: a drive or UNC path within kLongPathLimit
 * goes out plain, a longer plain one passes through Prefixed. The platform takes prefixed paths
 * literally, so Prefixed first has NormalizedNames resolve dots and unify separators. All of it
 * works on the text alone, and relative paths come back unchanged.
 */
#include "paths/long_path.h"

#include <vector>

#include "paths/paths.h"

namespace {

template <typename Char>
bool IsAsciiLetter(Char c) {
  return (c >= Char('A') && c <= Char('Z')) || (c >= Char('a') && c <= Char('z'));
}

template <typename Char>
using TString = std::basic_string<Char>;
template <typename Char>
using TView = std::basic_string_view<Char>;

template <typename Char>
TString<Char> Text(const char* ascii) {
  TString<Char> text;
  for (; *ascii != '\0'; ++ascii) text.push_back(Char(*ascii));
  return text;
}

template <typename Char>
bool StartsWith(TView<Char> path, const char* ascii) {
  const TString<Char> head = Text<Char>(ascii);
  // substr stops at the end of a shorter path, which then simply compares unequal.
  return path.substr(0, head.size()) == head;
}

// "C:\..." or "C:/...".
template <typename Char>
bool IsDrivePath(TView<Char> path) {
  // "C:a" fails here: it is relative to the drive's current folder, so a prefix would change its
  // meaning.
  return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == Char(':') && IsSeparator(path[2]);
}

// "\\server\..." but neither "\\?\" nor the device form "\\.\".
template <typename Char>
bool IsUncPath(TView<Char> path) {
  return path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] != Char('?') &&
         path[2] != Char('.');
}

// The names after the root, separators uniform, "." and ".." resolved as the platform resolves an
// unprefixed path; rootNames names (the server and share of a UNC path) are never climbed above.
template <typename Char>
TString<Char> NormalizedNames(TView<Char> rest, std::size_t rootNames) {
  std::vector<TView<Char>> names;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const TView<Char> name = rest.substr(start, end - start);
    if (name == Text<Char>("..")) {
      // With two root names, "srv\share\..\x" keeps both and gives "srv\share\x"; with none, a
      // ".." at a drive's root is dropped.
      if (names.size() > rootNames) names.pop_back();
    } else if (!name.empty() && name != Text<Char>(".")) {
      names.push_back(name);
    }
    start = end + 1;
  }
  TString<Char> joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += Char('\\');
    joined += names[i];
  }
  // A trailing separator stays: it is how callers name a folder ("C:\" is the drive's root).
  if (!rest.empty() && IsSeparator(rest.back()) && !joined.empty()) joined += Char('\\');
  return joined;
}

template <typename Char>
TString<Char> Prefixed(TView<Char> path) {
  if (StartsWith(path, "\\\\?\\")) return TString<Char>(path);
  if (IsDrivePath(path)) {
    // "C:/a/../b/" becomes "\\?\C:\b\".
    TString<Char> result = Text<Char>("\\\\?\\");
    result += path.substr(0, 2);
    result += Char('\\');
    return result + NormalizedNames(path.substr(3), 0);
  }
  if (IsUncPath(path)) return Text<Char>("\\\\?\\UNC\\") + NormalizedNames(path.substr(2), 2);
  return TString<Char>(path);
}

template <typename Char>
TString<Char> Unprefixed(TView<Char> path) {
  // Tested before the shorter prefix, which matches too and would leave "UNC\srv\share" instead of
  // "\\srv\share".
  if (StartsWith(path, "\\\\?\\UNC\\")) return Text<Char>("\\\\") + TString<Char>(path.substr(8));
  if (StartsWith(path, "\\\\?\\")) return TString<Char>(path.substr(4));
  return TString<Char>(path);
}

template <typename Char>
TString<Char> Long(TView<Char> path) {
  if (StartsWith(path, "\\\\?\\")) {
    TString<Char> plain = Unprefixed(path);
    const TView<Char> view(plain);
    // Other prefixed forms, such as "\\?\Volume{...}\", keep the prefix, since without it the rest
    // would read as a relative path.
    const bool full = IsDrivePath(view) || (StartsWith(path, "\\\\?\\UNC\\") && IsUncPath(view));
    return full && plain.size() <= kLongPathLimit ? plain : TString<Char>(path);
  }
  if (path.size() <= kLongPathLimit) return TString<Char>(path);
  return Prefixed(path);
}

}  // namespace

std::wstring PrefixedPathW(std::wstring_view path) { return Prefixed<wchar_t>(path); }

std::wstring UnprefixedPathW(std::wstring_view path) { return Unprefixed<wchar_t>(path); }

std::wstring LongPathW(std::wstring_view path) { return Long<wchar_t>(path); }

std::string LongPath(std::string_view path) { return Long<char>(path); }

std::wstring ExactLongPathW(std::wstring_view path) {
  // Unlike LongPathW, this leaves the prefix on a short path too, so names that need it, such as
  // one ending in a dot, still reach the platform literally.
  if (path.starts_with(L"\\\\?\\")) return std::wstring(path);
  return LongPathW(path);
}
