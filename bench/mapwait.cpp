// Starts a program under X and prints, in milliseconds, the time from its start to the mapping
// of its first top-level window and the processor time its threads had used by then, and its
// resident memory once the window has settled; then ends it. After the mapwait tool we were
// given, with the program's output kept quiet and the processor time added: on a busy machine
// the wall time waits on other programs, the processor time does not.
//
//     mapwait TIMEOUT_S SETTLE_MS PROGRAM [ARGS...]    (DISPLAY must be set)
//     -> map_ms 71.6 cpu_ms 58.2 rss_kb 30208
#include <X11/Xlib.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long RssKb(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    std::FILE *status = std::fopen(path, "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kb = std::atol(line + 6);
            break;
        }
    std::fclose(status);
    return kb;
}

// The processor time all the program's threads have run, from the scheduler's own count.
double CpuMs(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
    DIR *tasks = opendir(path);
    if (!tasks)
        return -1;
    double ns = 0;
    while (const dirent *task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        char statPath[400];
        std::snprintf(statPath, sizeof statPath, "%s/%s/schedstat", path, task->d_name);
        if (std::FILE *stat = std::fopen(statPath, "r")) {
            unsigned long long running = 0;
            if (std::fscanf(stat, "%llu", &running) == 1)
                ns += static_cast<double>(running);
            std::fclose(stat);
        }
    }
    closedir(tasks);
    return ns / 1e6;
}

// Ends the program: politely, and for good if it is still there after two seconds.
void End(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: mapwait TIMEOUT_S SETTLE_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    const double timeoutMs = std::atof(argv[1]) * 1e3;
    const long settleMs = std::atol(argv[2]);
    // A server busy with other clients may refuse a connection for a moment: try for 5 s.
    Display *display = XOpenDisplay(nullptr);
    for (int i = 0; !display && i < 50; ++i) {
        usleep(100000);
        display = XOpenDisplay(nullptr);
    }
    if (!display) {
        std::fprintf(stderr, "mapwait: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("mapwait: fork");
        return 2;
    }
    if (pid == 0) {
        // The measured program's messages would mix with the figures.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        close(ConnectionNumber(display));
        execvp(argv[3], argv + 3);
        _exit(127);
    }

    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root) {
                const double mapped = NowMs();
                const double cpu = CpuMs(pid);
                usleep(static_cast<useconds_t>(settleMs) * 1000);
                const long rss = RssKb(pid);
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    std::fprintf(stderr, "mapwait: %s ended before its memory was read\n", argv[3]);
                    return 1;
                }
                std::printf("map_ms %.1f cpu_ms %.1f rss_kb %ld\n", mapped - start, cpu, rss);
                End(pid);
                return rss < 0 ? 1 : 0;
            }
        }
        if (NowMs() - start > timeoutMs) {
            std::fprintf(stderr, "mapwait: %s showed no window in time\n", argv[3]);
            End(pid);
            return 1;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "mapwait: %s ended without a window (%s %d)\n", argv[3],
                         WIFEXITED(status) ? "status" : "signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            return 1;
        }
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, 20);
    }
}
