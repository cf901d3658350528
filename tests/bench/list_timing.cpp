// Preloaded into kadotag-gtk (LD_PRELOAD) to time its list window from
// inside without code of its own there: when the window is first drawn,
// when the first row reaches the tree view and when a frame with it is first
// drawn, when the list is whole (the model has announced a row for each of
// the batch's files: nothing the program calls after its last row, so
// builds that reach the choice by other calls are timed alike), and how
// long the main loop went unserved meanwhile: a high-priority 10 ms timeout
// notes each time it runs; a gap between two runs is a frame the window
// could not draw.
// KADOTAG_BENCH_T0: CLOCK_MONOTONIC ns at the program's start.
// KADOTAG_BENCH_FILES: the batch's files, the rows that make the list whole.
// KADOTAG_BENCH_REPORT: file to write, once the list is whole:
//   "first_row_ms first_drawn_ms whole_ms rows worst_gap_ms p99_gap_ms gaps
//    own_worst_gap_ms own_p99_gap_ms first_row_gap_ms cpu_ms
//    first_frame_ms main_cpu_ms frames" (rows: folder heads included; own: less
//    the time the main thread waited for a CPU; the gap the first row ended
//    is apart; cpu: the process's CPU time by then, main_cpu: the main
//    thread's, which tells the window's part from the batch's threads';
//    frames: painted while it filled),
//   then a line of when each gap over 50 ms ended (ms from the first row).
// A row is noted where a model announces it (a custom model) or where the
// program appends it to a GtkListStore, whose own signal stays inside GTK.
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double StartMs() {
  const char* const t0 = std::getenv("KADOTAG_BENCH_T0");
  return t0 != nullptr ? std::strtod(t0, nullptr) / 1e6 : 0;
}

// ms the calling thread has waited, runnable, for a CPU: on a loaded
// machine a gap is partly others' work.
double RunQueueMs() {
  std::FILE* in = std::fopen("/proc/thread-self/schedstat", "r");
  if (in == nullptr) return 0;
  unsigned long long on_cpu = 0;
  unsigned long long waiting = 0;
  const int read = std::fscanf(in, "%llu %llu", &on_cpu, &waiting);
  std::fclose(in);
  return read == 2 ? waiting / 1e6 : 0;
}

struct Timing {
  double first_frame = -1;
  double first_row = -1;
  double first_drawn = -1;
  double last_tick = -1;
  double last_waiting = 0;
  double first_row_gap = 0;
  long rows = 0;
  long files = 0;
  long frames = 0;  // painted after the first row
  bool reported = false;
  // Gaps that began after the first row: the window filling.
  std::vector<double> gaps;
  // The same less the time the loop's thread waited for a CPU meanwhile.
  std::vector<double> own_gaps;
  // Where the gaps over 50 ms ended, in ms from the first row.
  std::vector<double> long_gaps_at;
};

Timing& State() {
  static Timing timing;
  return timing;
}

gboolean Tick(gpointer) {
  Timing& t = State();
  const double now = NowMs();
  const double waiting = RunQueueMs();
  if (t.last_tick >= 0 && t.first_row >= 0 && t.last_tick < t.first_row) {
    // The gap the first row ended: the search's end and the first probe.
    t.first_row_gap = now - t.last_tick;
  } else if (t.last_tick >= 0 && t.first_row >= 0 && !t.reported) {
    t.gaps.push_back(now - t.last_tick);
    t.own_gaps.push_back(now - t.last_tick - (waiting - t.last_waiting));
    if (now - t.last_tick > 50) t.long_gaps_at.push_back(now - t.first_row);
  }
  t.last_tick = now;
  t.last_waiting = waiting;
  return G_SOURCE_CONTINUE;
}

std::pair<double, double> WorstAndP99(std::vector<double> gaps) {
  if (gaps.empty()) return {0, 0};
  std::sort(gaps.begin(), gaps.end());
  return {gaps.back(), gaps[static_cast<std::size_t>(gaps.size() * 0.99)]};
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" gboolean gtk_init_check(int* argc, char*** argv) {
  static const auto real = Next<gboolean (*)(int*, char***)>("gtk_init_check");
  const gboolean ok = real(argc, argv);
  if (ok) g_timeout_add_full(G_PRIORITY_HIGH, 10, Tick, nullptr, nullptr);
  return ok;
}

namespace {

// Writes the report once the model holds a row for each of the batch's files.
void ReportIfWhole() {
  Timing& t = State();
  const char* const report = std::getenv("KADOTAG_BENCH_REPORT");
  const char* const files = std::getenv("KADOTAG_BENCH_FILES");
  if (t.reported || report == nullptr || files == nullptr ||
      t.files < std::atol(files)) {
    return;
  }
  t.reported = true;
  const auto [worst, p99] = WorstAndP99(t.gaps);
  const auto [own_worst, own_p99] = WorstAndP99(t.own_gaps);
  const double start = StartMs();
  const auto cpu_ms = [](int who) {
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  };
  if (std::FILE* out = std::fopen(report, "w")) {
    std::fprintf(out,
                 "%.1f %.1f %.1f %ld %.1f %.1f %zu %.1f %.1f %.1f %.1f %.1f "
                 "%.1f %ld\n",
                 t.first_row - start, t.first_drawn - start, NowMs() - start,
                 t.rows, worst, p99, t.gaps.size(), own_worst, own_p99,
                 t.first_row_gap, cpu_ms(RUSAGE_SELF), t.first_frame - start,
                 cpu_ms(RUSAGE_THREAD), t.frames);
    // A second line: when the long gaps came.
    for (const double at : t.long_gaps_at) std::fprintf(out, "%.0f ", at);
    std::fprintf(out, "\n");
    std::fclose(out);
  }
}

void RowInserted(bool file) {
  Timing& t = State();
  if (t.first_row < 0) t.first_row = NowMs();
  ++t.rows;
  if (file) ++t.files;
}

// A folder's head or a file: grouped, heads are the top rows and files sit
// under them; a model that is not (yet) grouped holds files only, and its
// first row has no child. The model has taken the row in before it tells.
bool IsFile(GtkTreeModel* model, GtkTreePath* path) {
  if (gtk_tree_path_get_depth(path) > 1) return true;
  GtkTreeIter first;
  return !gtk_tree_model_get_iter_first(model, &first) ||
         !gtk_tree_model_iter_has_child(model, &first);
}

}  // namespace

extern "C" void gtk_tree_model_row_inserted(GtkTreeModel* model,
                                            GtkTreePath* path,
                                            GtkTreeIter* iter) {
  static const auto real =
      Next<void (*)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*)>(
          "gtk_tree_model_row_inserted");
  RowInserted(IsFile(model, path));
  real(model, path, iter);
  ReportIfWhole();
}

extern "C" void gtk_list_store_append(GtkListStore* store, GtkTreeIter* iter) {
  static const auto real =
      Next<void (*)(GtkListStore*, GtkTreeIter*)>("gtk_list_store_append");
  RowInserted(true);
  real(store, iter);
  ReportIfWhole();
}

// GTK ends each frame it paints with this call into GDK.
extern "C" void gdk_window_end_draw_frame(GdkWindow* window,
                                          GdkDrawingContext* context) {
  static const auto real = Next<void (*)(GdkWindow*, GdkDrawingContext*)>(
      "gdk_window_end_draw_frame");
  real(window, context);
  Timing& t = State();
  if (t.first_frame < 0) t.first_frame = NowMs();
  if (t.first_row >= 0 && t.first_drawn < 0) t.first_drawn = NowMs();
  if (t.first_row >= 0 && !t.reported) ++t.frames;
}
