/*
 * Answers each run mode with an exit code or, for the setup dialog, with false.
 */
#pragma once
// The run modes of the client on Windows.
#include "client/entry_sequence.h"

class TWinRunModes final : public IRunModes {
public:
  explicit TWinRunModes(bool useErrorLevel) : useErrorLevel_(useErrorLevel) {}
  int RunLocalClient(const std::string& binDir, const std::string& appCommand) override;
  bool EditClientDirs(std::string& localDir, std::string& networkDir, std::string& appCommand) override;
  int RunSynchronisationWindow(TClientSetup setup) override;
  int ReportNotConfigured() override;

private:
  // When true, ReportNotConfigured shows no message and only returns its exit code.
  bool useErrorLevel_;
};
