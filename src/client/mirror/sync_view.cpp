/*
 * Maps each synchronisation phase to a Czech string literal, which callers may keep and never
 * free.
 */
#include "client/mirror/sync_view.h"

const char* PhaseText(TSyncPhase phase) noexcept {
  switch (phase) {
    case TSyncPhase::Scan: return "Procházím složky Kvely";
    case TSyncPhase::Copy: return "Aktualizuji lokálního klienta Kvely";
    case TSyncPhase::Delete: return "Mažu nadbytečné soubory lokálního klienta Kvely";
    case TSyncPhase::Wait: return "Čekám, až jiné spuštění Kvely dokončí aktualizaci";
  }
  // Only a value outside the four enumerators gets here; the label is then empty, not null.
  return "";
}
