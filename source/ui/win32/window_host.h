// How every window and dialog of the source holds its state: the object is
// handed to the window as its creation parameter, kept in the window's own
// slot from the first message that carries it (WM_NCCREATE for a window of a
// class of ours, WM_INITDIALOG for a dialog) to WM_NCDESTROY, and each message
// in between goes to the object's member
//   LRESULT OnMessage(UINT, WPARAM, LPARAM)   (a window: it answers everything,
//                                              DefWindowProcA included)
//   INT_PTR OnMessage(UINT, WPARAM, LPARAM)   (a dialog: FALSE leaves a message
//                                              to the dialog manager)
// WM_NCDESTROY reaches the object after the slot is emptied, so the object may
// delete itself there. A handle leads back to an object only when the
// window's procedure is the host's own: any handle a host passes in is asked,
// never taken for one of ours.
#pragma once

#include <windows.h>

template <class Owner>
class WindowHost {
 public:
  HWND hwnd() const { return hwnd_; }

  // The object of a window this host made, while the window lives; null for
  // any other handle.
  static Owner* HostOf(HWND window) {
    if (window == nullptr || GetWindowLongPtrA(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Procedure)) {
      return nullptr;
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  }

  // The procedure of the window class the owner registers.
  static WNDPROC ClassProcedure() { return &WindowHost::Procedure; }

  // An ANSI window of `class_name` (registered with ClassProcedure) for this object.
  HWND CreateHostedWindow(DWORD ex_style, const char* class_name, const char* title, DWORD style, RECT at,
                          HWND owner, HINSTANCE instance) {
    return CreateWindowExA(ex_style, class_name, title, style, at.left, at.top, at.right - at.left,
                           at.bottom - at.top, owner, nullptr, instance, static_cast<Owner*>(this));
  }

 protected:
  WindowHost() = default;
  ~WindowHost() = default;

  HWND hwnd_ = nullptr;  // from the first message that carries the object

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      Owner* made = static_cast<Owner*>(reinterpret_cast<const CREATESTRUCTA*>(lparam)->lpCreateParams);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
      static_cast<WindowHost*>(made)->hwnd_ = window;
    }
    Owner* self = reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    return self->OnMessage(message, wparam, lparam);
  }
};

template <class Owner>
class DialogHost {
 public:
  HWND hwnd() const { return hwnd_; }

  // The object of a dialog this host made, while the dialog lives; null for
  // any other handle.
  static Owner* HostOf(HWND dialog) {
    if (dialog == nullptr || GetWindowLongPtrW(dialog, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&Procedure)) {
      return nullptr;
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(dialog, DWLP_USER));
  }

  // Unicode dialogs: the Chinese templates' texts keep their characters
  // whatever the host's code page.
  HWND CreateModeless(HINSTANCE instance, int template_id, HWND owner) {
    return CreateDialogParamW(instance, MAKEINTRESOURCEW(template_id), owner, &DialogHost::Procedure,
                              reinterpret_cast<LPARAM>(static_cast<Owner*>(this)));
  }
  INT_PTR RunModal(HINSTANCE instance, int template_id, HWND owner) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(template_id), owner, &DialogHost::Procedure,
                           reinterpret_cast<LPARAM>(static_cast<Owner*>(this)));
  }

 protected:
  DialogHost() = default;
  ~DialogHost() = default;

  HWND hwnd_ = nullptr;  // from WM_INITDIALOG; an owner that outlives its dialog empties it

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
      Owner* made = reinterpret_cast<Owner*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      static_cast<DialogHost*>(made)->hwnd_ = dialog;
    }
    Owner* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr) return FALSE;
    if (message == WM_NCDESTROY) SetWindowLongPtrW(dialog, DWLP_USER, 0);
    return self->OnMessage(message, wparam, lparam);
  }
};
