#pragma once
#include "base/exception.h"

// A conversion that cannot be done: data too large for the printable coding, or a character that
// is not in its alphabet.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};
