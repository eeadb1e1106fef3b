// Measures one start of a program on an X server: starts it, waits until a
// top-level window whose title holds a given text is mapped, and prints the
// milliseconds from the start to that moment, the program's resident memory
// (VmRSS, kB) a moment later and the processor time all its threads had
// used when the window showed (ms), as "<ms> <kB> <cpu ms>". Then it ends the
// program.
//
// The probe listens to the server's own events (a window mapped, a title
// set) rather than polling with other programs, so it adds nothing to the
// time it measures but the delivery of an event. Linux only (/proc).
//
//   qvl_startup_probe [--settle-ms N] [--timeout-ms N] TITLE PROGRAM [ARG...]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
  bool Mapped = false;
  std::string Title;
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
  std::string value;
  if (reply) {
    value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
  }
  return value;
}

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// The processor time the program has had so far, in milliseconds: that of
// all its threads, those that have ended too (the process's CPU-time
// clock). Unlike the time to the window, it does not grow when other
// programs keep the processors busy, and work done on two processors at
// once counts twice.
double CpuMs(pid_t pid) {
  clockid_t clock = 0;
  timespec used {};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return 0;
  return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

void EndProgram(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

int Usage() {
  std::fprintf(stderr, "usage: qvl_startup_probe [--settle-ms N] [--timeout-ms N] TITLE PROGRAM [ARG...]\n");
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  int settleMs = 500;
  int timeoutMs = 30000;
  int i = 1;
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (std::strcmp(argv[i], "--settle-ms") == 0)
      settleMs = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--timeout-ms") == 0)
      timeoutMs = std::atoi(argv[i + 1]);
    else
      return Usage();
  }
  if (argc - i < 2) return Usage();
  const std::string wanted = argv[i];
  char** command = argv + i + 1;

  // A server just started may not take connections yet.
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  for (int attempt = 0; xcb_connection_has_error(c) && attempt < 100; ++attempt) {
    xcb_disconnect(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    c = xcb_connect(nullptr, nullptr);
  }
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "qvl_startup_probe: cannot connect to the X server (DISPLAY)\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
  // Without a window manager the program's windows are the root's children:
  // their creation and mapping reach the root's listeners.
  const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
  xcb_flush(c);

  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    // The program's own output would mix with the figures.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }

  std::map<xcb_window_t, Window> windows;
  auto title = [&](xcb_window_t w) {
    std::string t = Property(c, w, netWmName);
    return t.empty() ? Property(c, w, XCB_ATOM_WM_NAME) : t;
  };
  auto found = [&](xcb_window_t w) {
    const Window& win = windows[w];
    return win.Mapped && win.Title.find(wanted) != std::string::npos;
  };

  bool shown = false;
  const int fd = xcb_get_file_descriptor(c);
  while (!shown) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (elapsed > timeoutMs || waitpid(pid, nullptr, WNOHANG) == pid) break;
    xcb_generic_event_t* event = xcb_poll_for_event(c);
    if (!event) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 50);
      continue;
    }
    switch (event->response_type & 0x7f) {
      case XCB_CREATE_NOTIFY: {
        const xcb_window_t w = reinterpret_cast<xcb_create_notify_event_t*>(event)->window;
        // Titles change after creation: listen to the window's properties,
        // then read what was set before listening began.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        windows[w].Title = title(w);
        shown = found(w);
        break;
      }
      case XCB_MAP_NOTIFY: {
        const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
        windows[w].Mapped = true;
        shown = found(w);
        break;
      }
      case XCB_UNMAP_NOTIFY:
        windows[reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window].Mapped = false;
        break;
      case XCB_PROPERTY_NOTIFY: {
        auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (e->atom == netWmName || e->atom == XCB_ATOM_WM_NAME) {
          windows[e->window].Title = title(e->window);
          shown = found(e->window);
        }
        break;
      }
      default:
        break;
    }
    std::free(event);
  }
  const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const double cpuMs = shown ? CpuMs(pid) : 0;
  if (!shown) {
    std::fprintf(stderr, "qvl_startup_probe: no window titled \"%s\" showed\n", wanted.c_str());
    EndProgram(pid);
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
  const long kb = ResidentKb(pid);
  EndProgram(pid);
  xcb_disconnect(c);
  std::printf("%.1f %ld %.1f\n", ms, kb, cpuMs);
  return 0;
}
