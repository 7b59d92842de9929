#include "process/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SwitchCase {
  std::vector<std::string> arguments;
  std::string name;
  bool expected;
};

TEST(HasSwitchIn, Rules) {
  const std::vector<SwitchCase> cases = {
      // The forms.
      {{"/edit"}, "edit", true},
      {{"-edit"}, "edit", true},
      {{"--edit"}, "edit", true},
      {{"\\edit"}, "edit", true},
      {{"---edit"}, "edit", false},  // only one "-" is dropped: "--EDIT" remains
      {{"edit"}, "edit", false},
      {{"//edit"}, "edit", false},
      {{"-/edit"}, "edit", false},
      // Letter case, also of the name.
      {{"/EDIT"}, "edit", true},
      {{"/Edit"}, "EDIT", true},
      {{"--UseErrorLevel"}, "useerrorlevel", true},
      // Czech letters compare through UpperCaseCz: "/úprava" vs "ÚPRAVA", "/Řídit" vs "řídit".
      {{"/\xFA" "prava"}, "\xDA" "PRAVA", true},
      {{"/\xD8\xED" "dit"}, "\xF8\xED" "dit", true},
      {{"/\xB9"}, "\xA5", false},  // ą/Ą are not converted
      // Blanks around the argument, after the switch character and around the name.
      {{"  /edit  "}, "edit", true},
      {{"\t-edit\r\n"}, "edit", true},
      {{"/ edit"}, "edit", true},
      {{"-- edit"}, "edit", true},
      {{"/edit"}, "  edit ", true},
      {{" - - edit"}, "edit", false},
      // Suffixes and prefixes do not match.
      {{"/editor"}, "edit", false},
      {{"/edit2"}, "edit", false},
      {{"/edit=1"}, "edit", false},
      {{"/ed"}, "edit", false},
      {{"/xedit"}, "edit", false},
      // Empty arguments are skipped; a later argument still matches.
      {{}, "edit", false},
      {{""}, "edit", false},
      {{"", "   ", "/edit"}, "edit", true},
      {{"foo", "/other", "-edit"}, "edit", true},
      {{"/afterliveupdate", "/edit"}, "afterliveupdate", true},
      // A bare switch character.
      {{"/"}, "edit", false},
      {{"--"}, "edit", false},
      {{"-"}, "edit", false},
      {{"\\"}, "edit", false},
      // The argument is cut to 255 characters before it is compared.
      {{"/" + std::string(254, 'a')}, std::string(254, 'a'), true},
      {{"/" + std::string(254, 'a') + "b"}, std::string(254, 'a'), true},
      {{"/" + std::string(255, 'a')}, std::string(255, 'a'), false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(HasSwitchIn(c.arguments, c.name), c.expected) << shown << " name [" << c.name << "]";
  }
}

}  // namespace
