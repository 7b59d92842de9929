#pragma once
// The message of the error a call raises, for tests of the configuration's guards.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

// The message of the error of kind E that the call raises; a failure when it raises none or another.
template <class E>
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "other error: " << e.what();
    return {};
  }
  ADD_FAILURE() << "no error";
  return {};
}
