/*
 * Holds the two shared values, empty and false until something sets them.
 */
#include "client/client_state.h"

std::string ClientIniPath;
bool InstalledElsewhere = false;
