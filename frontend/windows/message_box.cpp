// The hidden window that owns the message boxes, and the boxes themselves.
#include "platform/platform.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {
namespace {

constexpr char kWindowClass[] = "KadotagApplication";

// Set once by Application and read by every box of the run.
HWND g_owner = nullptr;

}  // namespace

Application::Application() {
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = ::DefWindowProcA;
  window_class.hInstance = instance;
  window_class.hIcon = ::LoadIconA(instance, "MAINICON");
  window_class.lpszClassName = kWindowClass;
  ::RegisterClassA(&window_class);
  // A top-level window of zero size, never shown: it only owns the boxes and
  // carries the icon. Boxes still come up without it.
  const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
  g_owner = ::CreateWindowExA(
      0, kWindowClass, "Kadotag",
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, x,
      y, 0, 0, nullptr, nullptr, instance, nullptr);
}

Application::~Application() {
  if (g_owner != nullptr) ::DestroyWindow(g_owner);
  g_owner = nullptr;
  ::UnregisterClassA(kWindowClass, ::GetModuleHandleA(nullptr));
}

int ShowMessageBox(const std::string& text, const std::string& caption,
                   unsigned style) {
  return ::MessageBoxA(g_owner, text.c_str(), caption.c_str(), style);
}

}  // namespace kadotag::platform
