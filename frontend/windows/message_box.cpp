// The hidden window that owns the message boxes, and the boxes themselves.
#include "frontend/windows/windows_front_end.h"
#include "platform/win32/handles.h"

namespace kadotag::frontend {
namespace {

constexpr char kWindowClass[] = "KadotagApplication";

// The one place that knows each kind's exact box: its buttons, icon and
// default button.
UINT BoxStyle(BoxKind kind) {
  switch (kind) {
    case BoxKind::kQuestion:
      return MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
    case BoxKind::kWarning:
      return MB_ICONWARNING;
    case BoxKind::kError:
      return MB_ICONERROR;
    case BoxKind::kInformation:
      return MB_ICONINFORMATION;
  }
  return MB_OK;
}
static_assert((MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == 0x123 &&
              MB_ICONWARNING == 0x30 && MB_ICONERROR == 0x10 &&
              MB_ICONINFORMATION == 0x40);

class NoSearchCount : public SearchProgress {
 public:
  bool FolderSearched(std::size_t) override { return true; }
  void Finish() override {}
  bool cancelled() const override { return false; }
};

}  // namespace

// A top-level window of zero size, never shown: it only owns the boxes and
// carries the icon. Boxes still come up without it.
struct WindowsFrontEnd::Owner {
  Owner() {
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = ::DefWindowProcA;
    window_class.hInstance = instance;
    window_class.hIcon = ::LoadIconA(instance, "MAINICON");
    window_class.lpszClassName = kWindowClass;
    ::RegisterClassA(&window_class);
    const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    window = ::CreateWindowExA(
        0, kWindowClass, "Kadotag",
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
        x, y, 0, 0, nullptr, nullptr, instance, nullptr);
  }
  ~Owner() {
    if (window != nullptr) ::DestroyWindow(window);
    ::UnregisterClassA(kWindowClass, ::GetModuleHandleA(nullptr));
  }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;

  HWND window = nullptr;
};

WindowsFrontEnd::WindowsFrontEnd() : owner_(std::make_unique<Owner>()) {}
WindowsFrontEnd::~WindowsFrontEnd() = default;

Answer WindowsFrontEnd::ShowBox(BoxKind kind, const std::string& text,
                                const std::string& caption) {
  switch (::MessageBoxA(owner_->window, text.c_str(), caption.c_str(),
                        BoxStyle(kind))) {
    case IDYES:
      return Answer::kYes;
    case IDCANCEL:
      // Only a question has Cancel: the other boxes answer it for OK.
      return kind == BoxKind::kQuestion ? Answer::kCancel : Answer::kNo;
    default:
      return Answer::kNo;
  }
}

std::unique_ptr<SearchProgress> WindowsFrontEnd::StartSearch() {
  return std::make_unique<NoSearchCount>();
}

}  // namespace kadotag::frontend
