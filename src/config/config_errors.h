#pragma once
#include "base/exception.h"

// Misuse of the configuration facade: nothing open, or no section selected.
class EInvalidSection : public Exception {
public:
  using Exception::Exception;
};

// A write to a configuration opened read-only.
class EReadOnlyWriting : public Exception {
public:
  using Exception::Exception;
};
