#pragma once
// The programs' one error box: a single OK button and the error icon.
#include <windows.h>

#include <exception>
#include <string>

// Whom the box belongs to: the application's active window when it has one of its own, or nobody
// (a program that shows no window, or an error that outlived the windows).
enum class TBoxOwner { ActiveWindow, None };

// This process's active window, when it has one.
[[nodiscard]] HWND ActiveOwnWindow() noexcept;

// Shows the box and waits for the user. When even that fails, nothing is left to tell it with.
void ShowErrorBox(const std::wstring& text, const std::wstring& caption = L"Chyba",
                  TBoxOwner owner = TBoxOwner::ActiveWindow) noexcept;

// What an error box says about a caught error: its message (ANSI), or "Neočekávaná chyba." for
// one that carries none.
[[nodiscard]] std::wstring ErrorBoxText(std::exception_ptr error);
