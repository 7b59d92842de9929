// KvelaLocalUpdateRequire: writes the force-update marker next to itself and says whether it worked.
#include <windows.h>

#include "markertool/marker_message.h"
#include "markertool/marker_update.h"
#include "markertool/win/marker_box.h"
#include "markertool/win/win_marker_platform.h"
#include "process/win/own_program_path.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  MarkerResult result = MarkerResult::Failed;
  try {
    WinMarkerPlatform platform;
    result = UpdateMarker(OwnProgramPathW(), platform);
  } catch (...) {
    result = MarkerResult::Failed;
  }
  ShowMarkerMessage(MessageFor(result));
  // The administrator reads the message; a calling script learns nothing from the exit code.
  return 0;
}
