// The dialog pilot of the end-to-end tests: starts the program, answers its
// message boxes as the test says and writes down what each box showed.
//
//   pilot run OUTDIR ANSWERS PROGRAM [ARGUMENTS...]
//     ANSWERS: comma-separated yes, no, cancel, ok or default (the button
//     that carries the default style), or "-" for none. For box N the pilot
//     writes OUTDIR\N.caption and OUTDIR\N.text (the bytes the box holds) and
//     a line to OUTDIR\boxes.txt (buttons, default, owner, icon, pressed);
//     the last line there is the exit code.
//     The program's command line is the pilot's own from PROGRAM on.
//     KADOTAG_PILOT_MOVES="FROM>TO;FROM>TO..." (Windows paths) changes the
//     tree while the first box waits: the moves are made, in order, before
//     it is answered.
//   pilot shortpath PATH
//     Prints the path's 8.3 form.
//   pilot hold
//     Stays until it is ended, keeping the prefix's session up (see Hold).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr DWORD kBoxTimeoutMs = 30000;

struct Button {
  int id;
  bool is_default;
  LONG left;
};

struct Box {
  std::string caption;
  std::string text;
  std::vector<Button> buttons;
  std::string owner;
  std::string icon;
};

std::string ClassOf(HWND window) {
  char name[64] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindBoxOf(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == search->process && ::IsWindowVisible(window) &&
      ClassOf(window) == "#32770") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindBox(DWORD process) {
  Search search{process, nullptr};
  ::EnumWindows(FindBoxOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK AddButton(HWND child, LPARAM data) {
  auto* buttons = reinterpret_cast<std::vector<Button>*>(data);
  // Wine creates every button of the template and hides the unused ones.
  if (ClassOf(child) != "Button" || !::IsWindowVisible(child)) return TRUE;
  RECT rect;
  ::GetWindowRect(child, &rect);
  // DM_GETDEFID answers IDOK under wine whatever the default is; the style
  // tells.
  const LONG style = ::GetWindowLongA(child, GWL_STYLE);
  buttons->push_back(Button{::GetDlgCtrlID(child),
                            (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON,
                            rect.left});
  return TRUE;
}

std::string OwnerOf(HWND box, DWORD process) {
  const HWND owner = ::GetWindow(box, GW_OWNER);
  if (owner == nullptr) return "none";
  DWORD owner_process = 0;
  ::GetWindowThreadProcessId(owner, &owner_process);
  RECT rect;
  ::GetWindowRect(owner, &rect);
  const bool hidden = !::IsWindowVisible(owner) && rect.right == rect.left &&
                      rect.bottom == rect.top && owner_process == process &&
                      ::GetParent(owner) == nullptr;
  return hidden ? "hidden" : "other";
}

BOOL CALLBACK FindIconControl(HWND child, LPARAM data) {
  const LONG style = ::GetWindowLongA(child, GWL_STYLE);
  if (ClassOf(child) == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
    *reinterpret_cast<HWND*>(data) = child;
    return FALSE;
  }
  return TRUE;
}

struct DcReleaser {
  void operator()(HDC dc) const { ::DeleteDC(dc); }
};
struct BitmapDeleter {
  void operator()(HBITMAP bitmap) const { ::DeleteObject(bitmap); }
};
using UniqueDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcReleaser>;
using UniqueBitmap =
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

// The pixels of a square at the top left of dc, as 32-bit colours.
std::vector<DWORD> Pixels(HDC dc, int side) {
  std::vector<DWORD> pixels;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) pixels.push_back(::GetPixel(dc, x, y));
  }
  return pixels;
}

// Which of the system's icons the box shows: its icon handle belongs to the
// program's process, so the pixels on screen are compared with each icon
// drawn here on the same background.
std::string IconOnScreen(HWND control) {
  RECT rect;
  ::GetWindowRect(control, &rect);
  const int side = ::GetSystemMetrics(SM_CXICON);
  const HDC screen = ::GetDC(nullptr);
  const UniqueDc shown(::CreateCompatibleDC(screen));
  const UniqueDc drawn(::CreateCompatibleDC(screen));
  const UniqueBitmap shown_bits(::CreateCompatibleBitmap(screen, side, side));
  const UniqueBitmap drawn_bits(::CreateCompatibleBitmap(screen, side, side));
  ::SelectObject(shown.get(), shown_bits.get());
  ::SelectObject(drawn.get(), drawn_bits.get());
  ::BitBlt(shown.get(), 0, 0, side, side, screen, rect.left, rect.top, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
  const std::vector<DWORD> on_screen = Pixels(shown.get(), side);
  const struct {
    LPCSTR id;
    const char* name;
  } icons[] = {{IDI_HAND, "error"},
               {IDI_QUESTION, "question"},
               {IDI_EXCLAMATION, "warning"},
               {IDI_ASTERISK, "information"}};
  for (const auto& icon : icons) {
    // The icon's corner is transparent: it shows the background.
    const HBRUSH background = ::CreateSolidBrush(on_screen.front());
    const RECT square{0, 0, side, side};
    ::FillRect(drawn.get(), &square, background);
    ::DeleteObject(background);
    ::DrawIconEx(drawn.get(), 0, 0, ::LoadIconA(nullptr, icon.id), side, side,
                 0, nullptr, DI_NORMAL);
    if (Pixels(drawn.get(), side) == on_screen) return icon.name;
  }
  return "unknown";
}

std::string IconOf(HWND box) {
  HWND control = nullptr;
  ::EnumChildWindows(box, FindIconControl, reinterpret_cast<LPARAM>(&control));
  if (control == nullptr || !::IsWindowVisible(control)) return "none";
  // A busy machine may not have drawn the icon yet.
  std::string icon;
  for (int attempt = 0; attempt < 50; ++attempt) {
    icon = IconOnScreen(control);
    if (icon != "unknown") break;
    ::Sleep(50);
  }
  return icon;
}

Box ReadBox(HWND box, DWORD process) {
  Box seen;
  std::vector<char> buffer(1 << 16);
  const int caption =
      ::GetWindowTextA(box, buffer.data(), static_cast<int>(buffer.size()));
  seen.caption.assign(buffer.data(), std::max(caption, 0));
  const UINT text = ::GetDlgItemTextA(box, 0xFFFF, buffer.data(),
                                      static_cast<int>(buffer.size()));
  seen.text.assign(buffer.data(), text);
  ::EnumChildWindows(box, AddButton, reinterpret_cast<LPARAM>(&seen.buttons));
  std::sort(seen.buttons.begin(), seen.buttons.end(),
            [](const Button& a, const Button& b) { return a.left < b.left; });
  seen.owner = OwnerOf(box, process);
  seen.icon = IconOf(box);
  return seen;
}

int AnswerId(const std::string& answer, const Box& box) {
  if (answer == "yes") return IDYES;
  if (answer == "no") return IDNO;
  if (answer == "cancel") return IDCANCEL;
  if (answer == "ok") return IDOK;
  if (answer == "default") {
    for (const Button& button : box.buttons) {
      if (button.is_default) return button.id;
    }
  }
  return 0;
}

struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

void SaveBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> SplitCommas(const std::string& list) {
  std::vector<std::string> parts;
  if (list == "-") return parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    parts.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// The pilot's own command line from token `index` on, as it was written,
// in its Unicode form: names the ANSI code page can't hold reach the
// program as the user gave them.
std::wstring CommandLineFrom(int index) {
  const wchar_t* p = ::GetCommandLineW();
  for (int token = 0; token < index; ++token) {
    while (*p == L' ' || *p == L'\t') ++p;
    bool quoted = false;
    while (*p != L'\0' && (quoted || (*p != L' ' && *p != L'\t'))) {
      if (*p == L'"') quoted = !quoted;
      ++p;
    }
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

// Makes the moves of KADOTAG_PILOT_MOVES; false when one fails.
bool MakeMoves() {
  char moves[4096];
  const DWORD n =
      ::GetEnvironmentVariableA("KADOTAG_PILOT_MOVES", moves, sizeof moves);
  if (n == 0) return true;
  if (n >= sizeof moves) return false;
  std::string list(moves, n);
  std::replace(list.begin(), list.end(), ';', ',');
  for (const std::string& move : SplitCommas(list)) {
    const std::size_t arrow = move.find('>');
    if (arrow == std::string::npos ||
        !::MoveFileA(move.substr(0, arrow).c_str(),
                     move.substr(arrow + 1).c_str())) {
      std::fprintf(stderr, "pilot: cannot move %s\n", move.c_str());
      return false;
    }
  }
  return true;
}

int Run(const std::string& out_dir, const std::string& answer_list) {
  const std::vector<std::string> answers = SplitCommas(answer_list);
  std::wstring command_line = CommandLineFrom(4);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "pilot: cannot start %ls\n", command_line.c_str());
    return 2;
  }
  const UniqueHandle thread(process.hThread);
  const UniqueHandle process_handle(process.hProcess);

  std::string log;
  bool ok = true;
  std::size_t boxes = 0;
  DWORD waited = 0;
  while (::WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
    const HWND window = FindBox(process.dwProcessId);
    if (window == nullptr) {
      waited += 50;
      if (waited < kBoxTimeoutMs) continue;
      log += "timeout: no box and no exit\n";
      ::TerminateProcess(process.hProcess, 99);
      ok = false;
      break;
    }
    waited = 0;
    ::Sleep(100);  // let the box finish drawing its controls
    const Box box = ReadBox(window, process.dwProcessId);
    ++boxes;
    const std::string stem = out_dir + "\\" + std::to_string(boxes);
    SaveBytes(stem + ".caption", box.caption);
    SaveBytes(stem + ".text", box.text);

    std::string line = std::to_string(boxes) + " buttons=";
    int default_id = 0;
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
      if (i > 0) line += ",";
      line += std::to_string(box.buttons[i].id);
      if (box.buttons[i].is_default) default_id = box.buttons[i].id;
    }
    line += " default=" + std::to_string(default_id);
    line += " owner=" + box.owner;
    line += " icon=" + box.icon;

    int id = 0;
    if (boxes <= answers.size()) id = AnswerId(answers[boxes - 1], box);
    const bool present =
        std::any_of(box.buttons.begin(), box.buttons.end(),
                    [id](const Button& b) { return b.id == id; });
    if (!present) {
      // An unexpected box or a missing button: close it and fail the run.
      line += " pressed=none";
      ok = false;
      id = box.buttons.empty() ? IDCANCEL : box.buttons.front().id;
    } else {
      line += " pressed=" + std::to_string(id);
    }
    if (boxes == 1 && !MakeMoves()) {
      line += " moves=failed";
      ok = false;
    }
    log += line + "\n";
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
    for (DWORD gone = 0; ::IsWindow(window) && gone < kBoxTimeoutMs;
         gone += 20) {
      ::Sleep(20);
    }
  }
  DWORD exit_code = 0;
  ::GetExitCodeProcess(process.hProcess, &exit_code);
  if (boxes != answers.size()) ok = false;
  log += "exit=" + std::to_string(exit_code) + "\n";
  SaveBytes(out_dir + "\\boxes.txt", log);
  return ok ? 0 : 1;
}

int ShortPath(const char* path) {
  char buffer[MAX_PATH * 4];
  const DWORD n = ::GetShortPathNameA(path, buffer, sizeof buffer);
  if (n == 0 || n >= sizeof buffer) return 1;
  std::fwrite(buffer, 1, n, stdout);
  std::fputs("\n", stdout);
  return 0;
}

// Holds the prefix's session for a whole run of tests. Wine starts the
// desktop's process for the first program that needs it and waits ten
// seconds at most; a program that waited longer gets no windows at all, so
// its boxes answer at once, unseen. A session that starts cold on a busy
// machine, its programs emulated, can take that long; and without a holder
// every case starts one, as wine ends a session seconds after its last
// program. So the desktop is started here, waited for as long as it takes,
// and kept.
int Hold() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION desktop{};
  wchar_t command[] = L"explorer.exe /desktop";
  if (!::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &desktop)) {
    std::fputs("pilot: cannot start the desktop\n", stderr);
    return 1;
  }
  const UniqueHandle thread(desktop.hThread);
  const UniqueHandle process(desktop.hProcess);
  ::WaitForInputIdle(desktop.hProcess, INFINITE);
  // A window is made only where the desktop came up.
  const HWND window = ::CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) {
    std::fputs("pilot: no desktop to hold\n", stderr);
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  ::Sleep(INFINITE);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "run" && argc >= 5) return Run(argv[2], argv[3]);
  if (command == "shortpath" && argc == 3) return ShortPath(argv[2]);
  if (command == "hold" && argc == 2) return Hold();
  std::fputs(
      "usage: pilot run OUTDIR ANSWERS PROGRAM [ARGUMENTS...]\n"
      "       pilot shortpath PATH\n"
      "       pilot hold\n",
      stderr);
  return 2;
}
