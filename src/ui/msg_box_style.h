#pragma once
// The vocabulary of MsgBox and the choice of the system box's buttons and icon, kept apart from
// the Win32 call so that the rules are tested natively.
#include <cstdint>
#include <initializer_list>

enum class MsgButton : uint8_t { OK = 0, Cancel = 1, Yes = 2, No = 3, Abort = 4, Retry = 5, Ignore = 6 };
enum class MsgKind : uint8_t { Automatic = 0, Warning = 1, Error = 2 };

// A set of MsgButton in one byte: member n is bit n.
class MsgButtons {
public:
  constexpr MsgButtons() = default;
  constexpr MsgButtons(std::initializer_list<MsgButton> buttons) {
    for (MsgButton b : buttons) bits_ |= static_cast<uint8_t>(1u << static_cast<unsigned>(b));
  }
  [[nodiscard]] constexpr bool Has(MsgButton b) const { return (bits_ >> static_cast<unsigned>(b)) & 1u; }
  [[nodiscard]] constexpr uint8_t Bits() const { return bits_; }

private:
  uint8_t bits_ = 0;
};

enum class TMsgBoxStyle { Ok, OkCancel, AbortRetryIgnore, RetryCancel, YesNoCancel, YesNo };
enum class TMsgBoxIcon { Warning, Error, Question, Information };

// The system answers a box can give.
enum class TMsgBoxAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No, TryAgain, Continue, Other };

[[nodiscard]] TMsgBoxStyle ChooseMsgBoxStyle(MsgButtons buttons);
[[nodiscard]] TMsgBoxIcon ChooseMsgBoxIcon(TMsgBoxStyle style, MsgKind kind);
[[nodiscard]] MsgButton MapMsgBoxAnswer(TMsgBoxAnswer answer);
