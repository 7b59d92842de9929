#pragma once
// GCC 12 at -O2 takes some inlined std::string copies (a literal plus a temporary string, a literal
// assigned to a string) for overlapping memcpy calls inside libstdc++ and prints a long -Wrestrict
// warning: a false positive of GCC 12 (bug 105651), gone in GCC 13. These go around the one
// function where it arises, so that the warning stays on everywhere else; other compilers see
// nothing.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define KVELA_GCC12_FALSE_RESTRICT_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define KVELA_GCC12_FALSE_RESTRICT_END _Pragma("GCC diagnostic pop")
#else
#define KVELA_GCC12_FALSE_RESTRICT_BEGIN
#define KVELA_GCC12_FALSE_RESTRICT_END
#endif
