#pragma once

class CEditBox;

// The on-screen keyboard, owned by the kernel once installed.
class IKeyboard {
public:
    // The kernel deletes its keyboard through this interface.
    virtual ~IKeyboard() = default;
    // Binds the edit box and shows the keyboard.
    virtual void OpenKeyboard(CEditBox* editBox) = 0;
    // Unbinds the edit box and hides the keyboard.
    virtual void CloseKeyboard() = 0;
};
