#pragma once
// The SMB share that scripts/lib/smb-rig serves while these tests run, as a Windows program under
// Wine sees and steers it: the share as \\<server>\kvela, the served folder on the host side (where
// the tests lay out the network folder without going through the server), and the server itself,
// which the rig's script stops and starts on request. Wine starts host programs without waiting for
// them, so each request is followed by waiting for the state the script reports in <rig>\server.
#include <cstdint>
#include <string>
#include <string_view>

class SmbShare {
public:
  // Reads the rig from the environment that smb-rig sets.
  SmbShare();

  // Why the share cannot be used (the tests ran without the rig); empty when it can.
  [[nodiscard]] const std::string& Problem() const noexcept { return problem_; }

  // \\<server>\kvela\<relative>: what the client is given as its network folder.
  [[nodiscard]] std::wstring Unc(std::wstring_view relative) const;
  // The same folder as the server's own disk holds it (a Z: path).
  [[nodiscard]] std::wstring Served(std::wstring_view relative) const;

  // What the rig's script last reported: "running", "stopped", "armed" or "gave up".
  [[nodiscard]] std::string State() const;

  // Ends the server's processes at once (a crash, a pulled cable); true once they are gone.
  [[nodiscard]] bool Stop();
  // Starts the server again; true once the share answers.
  [[nodiscard]] bool Start();
  // Arms a watcher that stops the server as soon as a file of the local folder (a Windows path)
  // whose name matches the pattern ("*" and "?") has grown to `bytes`: a fault in the middle of
  // that file's copy. True once the watcher watches; while it does, the server's loopback is slowed
  // down so that a copy is still running when it acts. A Start ends the watching.
  [[nodiscard]] bool StopWhenFileReaches(const std::wstring& folder, std::wstring_view namePattern, int64_t bytes);
  // Waits for the armed watcher to have stopped the server; false when it gave up or is still
  // waiting.
  [[nodiscard]] bool AwaitStopped();

  // Takes every permission of the served folder (or file) from others, so that the server, which
  // works as a guest, refuses to list (or read) it; true once the share refuses. Allow gives them
  // back.
  [[nodiscard]] bool Deny(std::wstring_view relative);
  [[nodiscard]] bool Allow(std::wstring_view relative);

private:
  [[nodiscard]] bool Control(const std::wstring& arguments);
  [[nodiscard]] bool AwaitState(const std::string& state);
  [[nodiscard]] std::string HostPath(std::wstring_view relative) const;

  std::string problem_;
  std::string rig_;       // host path of the rig folder
  std::string control_;   // host path of the rig's script
  std::wstring unc_;      // \\<server>\kvela
};
