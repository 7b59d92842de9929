#pragma once
// The files of a live update of the program file, named after the running program, and the
// arguments that each process of the hand-over passes on to the next.
#include <string>
#include <string_view>
#include <vector>

struct TLiveUpdateFiles {
  std::string Program;     // the program file itself (extension "exe")
  std::string Update;      // a new version put beside it from outside (extension "~~UPD~~")
  std::string SwapCopy;    // the new version while it takes the program file's place ("UPD_DOIT")
  std::string OldProgram;  // the previous program, renamed aside until the new one has proved itself ("UPD_OLD")
  std::string Rejected;    // a new version that failed to start or to run, never taken again ("UPD_BAD")
};

[[nodiscard]] TLiveUpdateFiles LiveUpdateFiles(std::string_view ownProgramPath);

// The name of the claim that one swap copy at a time holds on a program file: the same for every
// spelling of the path's letter case, different for another program file. Global, so that the
// sessions of a terminal server, which share the program folder, share the claim too.
[[nodiscard]] std::string SwapClaimName(std::string_view programPath);

// True when the running program is a swap copy: its extension is "UPD_DOIT" in any letter case.
[[nodiscard]] bool IsSwapCopyPath(std::string_view ownProgramPath);

// "/afterliveupdate", "-afterliveupdate" or "--afterliveupdate" in any letter case, nothing around it.
[[nodiscard]] bool IsAfterLiveUpdateSwitch(std::string_view argument);
[[nodiscard]] bool HasAfterLiveUpdateSwitch(const std::vector<std::string>& arguments);

// The switch that names the signal a process of the hand-over sets for the process that started
// it once its own start-up step is done: "/liveupdateready:" (or "-", "--", any letter case)
// followed by a token of 1 to 64 letters, digits, dots and hyphens.
[[nodiscard]] bool IsReadySwitch(std::string_view argument);
[[nodiscard]] std::string ReadySwitch(std::string_view token);
// The token of the first ready switch; empty when there is none or its token is not well formed.
[[nodiscard]] std::string ReadyTokenIn(const std::vector<std::string>& arguments);

// The program's arguments, without the after-live-update and ready switches, as one parameter text
// that gives the same arguments back when the next program reads its command line. An argument
// with a blank or a tab is put in double quotes; so is an empty one, which would otherwise vanish,
// and one with a double quote, whose quotes and the backslashes before them are escaped the way the
// C runtime reads them back.
[[nodiscard]] std::string PassedOnArguments(const std::vector<std::string>& arguments);

// The parameters of the swap copy: the ready switch, then the passed-on arguments.
[[nodiscard]] std::string SwapCopyParameters(std::string_view token, std::string_view passedOn);
// The parameters of the new program: the after-live-update switch, the ready switch, then the
// passed-on arguments.
[[nodiscard]] std::string NewProgramParameters(std::string_view token, std::string_view passedOn);
