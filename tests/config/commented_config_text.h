#pragma once
// A hand-edited configuration with comments in every place the registry keeps them, for the tests
// that take it through the registry and back. Sections and keys stand in alphabetical order: the
// registry lists subkeys that way, and Wine values too.
#include <string>
#include <vector>

inline const std::vector<std::string> kCommentedConfigText = {
    "; Konfigurace klienta",
    "# druh\xE1 \xF8\xE1" "dka",
    "",
    "; nad sekc\xED dates",
    "[dates]",
    "check=2024-03-05",
    "",
    ";kvelaupdate=2020-01-01",
    "; koment\xE1\xF8 nad kl\xED\xE8" "em",
    "kvelaupdate=",
    "; na konci sekce dates",
    "",
    "; nad sekc\xED dirs",
    ";",
    "[dirs]",
    "; nad local",
    "local=C:\\Kvela",
    "network=\\\\server\\kvela",
    "; posledn\xED \xF8\xE1" "dky souboru",
    "",
};
