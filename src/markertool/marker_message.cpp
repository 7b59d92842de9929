/*
 * Turns a run's result into the text to show and its error flag; anything but Done counts as
 * failure.
 */
#include "markertool/marker_message.h"

MarkerMessage MessageFor(MarkerResult result) {
  if (result == MarkerResult::Done) {
    return {"Na klientech bude nyní vynucena aktualizace všech souborů", false};
  }
  return {"Nelze aktualizovat příznak vynucení aktualizace.\r\n"
          "Na klientech NEBUDE vynucena aktualizace souborů !",
          true};
}
