/*
 * numsys_xwatch: times a program's start-up from the X server's own events.
 *
 *   numsys_xwatch [--hold SEC] [--timeout SEC] [--log] [--] PROGRAM [ARG...]
 *
 * It listens on the root window first, then starts PROGRAM itself, so the
 * moment of exec is known exactly (CLOCK_MONOTONIC, taken in the child just
 * before execvp). It prints one line:
 *
 *   map_ms=.. paint_ms=.. hwm_kb=.. cpu_ms=.. client_map_ms=.. created_ms=..
 *   damage_ms=.. size=WxH window=0x.. pid=..
 *
 * map_ms    exec to the moment the program's first top-level window becomes
 *           viewable: its own MapNotify, or under a reparenting window manager
 *           the MapNotify of the frame it was put in, whichever comes last;
 * paint_ms  exec to the DamageNotify by which the damage reported on that
 *           window since it became viewable covers all of it at its size then:
 *           the program's first paint of the whole window (Qt flushes its first
 *           frame in one go; a damage event alone can be the server trimming
 *           the window on a resize, as numsys's fixed-size windows do);
 * hwm_kb    VmHWM of the program, read HOLD seconds (default 1) after the map;
 * cpu_ms    processor time (user and system) the program used in its whole run;
 * created_ms exec to the creation of that window (CreateNotify);
 * damage_ms exec to the first DamageNotify of any size on the window;
 * size      the window's size at paint_ms.
 *
 * Times are taken when the events are read; nothing in the event loop waits
 * for a reply, so an event is read as soon as the server sends it. Windows
 * belong to the program when their resource base is one no client held before
 * the fork; at the end the owner's PID is checked through X-Resource. The
 * program is then sent SIGTERM and reaped.
 *
 * Qt's xcb windows have no background for the server to fill on map, so the
 * damage is the program's drawing (for toolkits whose windows do, the fill
 * counts as the first paint).
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <xcb/damage.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

enum { max_windows = 64, max_bases = 256 };

struct window
{
    xcb_window_t id;
    uint16_t width, height;
    xcb_window_t parent; /* root, or the frame the window manager made */
    int mapped;
    uint16_t armed_sequence; /* the request after which damage is tracked */
    double created_ms;
};

struct frame
{
    xcb_window_t id;
    int mapped;
};

struct watch
{
    xcb_connection_t *conn;
    xcb_window_t root;
    uint32_t id_mask;
    uint32_t old_bases[max_bases];
    int old_base_count;
    uint8_t damage_event;
    struct timespec exec_time;
    int log;

    struct window windows[max_windows];
    int window_count;
    struct frame frames[max_windows];
    int frame_count;

    xcb_window_t shown; /* the measured window, once viewable */
    double map_ms, client_map_ms, paint_ms, damage_ms, created_ms;
    /* Which pixels of the shown window damage has covered, at its current size. */
    uint8_t *covered;
    uint16_t covered_width, covered_height;
    long covered_count;
    int late; /* tracking was armed after the window showed */
};

static double since(const struct timespec *from)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - from->tv_sec) * 1e3 + (double)(now.tv_nsec - from->tv_nsec) / 1e6;
}

static void note(const struct watch *w, double ms, const char *format, ...)
{
    if (!w->log)
        return;
    va_list args;
    va_start(args, format);
    fprintf(stderr, "%9.3f ms  ", ms);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
}

static void die(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("numsys_xwatch: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    exit(2);
}

/* Event sequence numbers are the low 16 bits of the last request the server
   had processed from us when it made the event. */
static int processed_before(uint16_t request, uint16_t event_sequence)
{
    return (uint16_t)(event_sequence - request) < 0x8000;
}

static struct window *find_window(struct watch *w, xcb_window_t id)
{
    for (int i = 0; i < w->window_count; ++i)
        if (w->windows[i].id == id)
            return &w->windows[i];
    return NULL;
}

static struct frame *find_frame(struct watch *w, xcb_window_t id)
{
    for (int i = 0; i < w->frame_count; ++i)
        if (w->frames[i].id == id)
            return &w->frames[i];
    return NULL;
}

static int is_old_client(const struct watch *w, xcb_window_t id)
{
    for (int i = 0; i < w->old_base_count; ++i)
        if ((id & ~w->id_mask) == w->old_bases[i])
            return 1;
    return 0;
}

static int viewable(struct watch *w, const struct window *win)
{
    if (!win->mapped)
        return 0;
    if (win->parent == w->root)
        return 1;
    const struct frame *f = find_frame(w, win->parent);
    /* A parent that is not a child of the root is not a frame we can follow;
       the window's own map is the best we know then. */
    return f == NULL || f->mapped;
}

/* Follows the shown window's size, keeping what was covered inside the new one. */
static void resize_cover(struct watch *w, uint16_t width, uint16_t height)
{
    if (width == w->covered_width && height == w->covered_height && w->covered)
        return;
    uint8_t *grid = calloc((size_t)width * height + 1, 1);
    if (!grid)
        die("out of memory");
    long count = 0;
    for (int y = 0; y < height && y < w->covered_height; ++y)
        for (int x = 0; x < width && x < w->covered_width; ++x)
            count += grid[y * width + x] = w->covered[y * w->covered_width + x];
    free(w->covered);
    w->covered = grid;
    w->covered_width = width;
    w->covered_height = height;
    w->covered_count = count;
}

/* Marks a damaged rectangle; returns how many pixels are covered now. */
static long cover(struct watch *w, xcb_rectangle_t area)
{
    const int x0 = area.x < 0 ? 0 : area.x, y0 = area.y < 0 ? 0 : area.y;
    const int x1 = area.x + area.width, y1 = area.y + area.height;
    for (int y = y0; y < y1 && y < w->covered_height; ++y)
        for (int x = x0; x < x1 && x < w->covered_width; ++x) {
            uint8_t *cell = &w->covered[y * w->covered_width + x];
            w->covered_count += !*cell;
            *cell = 1;
        }
    return w->covered_count;
}

static void check_shown(struct watch *w, double ms, uint16_t sequence)
{
    if (w->shown)
        return;
    for (int i = 0; i < w->window_count; ++i) {
        struct window *win = &w->windows[i];
        if (!viewable(w, win))
            continue;
        w->shown = win->id;
        w->map_ms = ms;
        w->created_ms = win->created_ms;
        resize_cover(w, win->width, win->height);
        if (!processed_before(win->armed_sequence, sequence))
            w->late = 1;
        note(w, ms, "window 0x%x viewable%s", win->id, w->late ? " (damage armed too late)" : "");
        return;
    }
}

static void track(struct watch *w, const xcb_create_notify_event_t *ev, double ms)
{
    if (w->window_count == max_windows)
        return;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(w->conn, ev->window, XCB_CW_EVENT_MASK, &mask);
    xcb_damage_damage_t damage = xcb_generate_id(w->conn);
    xcb_void_cookie_t armed
        = xcb_damage_create(w->conn, damage, ev->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(w->conn);
    struct window *win = &w->windows[w->window_count++];
    win->id = ev->window;
    win->width = ev->width;
    win->height = ev->height;
    win->parent = w->root;
    win->mapped = 0;
    win->armed_sequence = (uint16_t)armed.sequence;
    win->created_ms = ms;
}

static void handle(struct watch *w, xcb_generic_event_t *event, double ms)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == 0) {
        const xcb_generic_error_t *e = (const xcb_generic_error_t *)event;
        /* A helper window gone before we reached it: nothing to measure there. */
        note(
            w, ms, "X error %u on 0x%x (request %u)", e->error_code, e->resource_id, e->major_code);
        return;
    }
    if (type == w->damage_event) {
        const xcb_damage_notify_event_t *ev = (const xcb_damage_notify_event_t *)event;
        note(w, ms, "damage on 0x%x: %ux%u+%d+%d", ev->drawable, ev->area.width, ev->area.height,
            ev->area.x, ev->area.y);
        if (w->shown != ev->drawable)
            return;
        if (w->damage_ms < 0)
            w->damage_ms = ms;
        if (w->paint_ms < 0 && cover(w, ev->area) == (long)w->covered_width * w->covered_height) {
            w->paint_ms = ms;
            note(w, ms, "window 0x%x painted whole at %ux%u", ev->drawable, w->covered_width,
                w->covered_height);
        }
        return;
    }
    switch (type) {
    case XCB_CREATE_NOTIFY: {
        const xcb_create_notify_event_t *ev = (const xcb_create_notify_event_t *)event;
        if (ev->parent != w->root)
            return;
        if (is_old_client(w, ev->window)) {
            /* The window manager's frames: their maps make our windows viewable. */
            if (w->frame_count < max_windows)
                w->frames[w->frame_count++] = (struct frame){ev->window, 0};
            note(w, ms, "frame 0x%x created", ev->window);
            return;
        }
        note(w, ms, "window 0x%x created %ux%u%s", ev->window, ev->width, ev->height,
            ev->override_redirect ? " override-redirect" : "");
        track(w, ev, ms);
        return;
    }
    case XCB_REPARENT_NOTIFY: {
        const xcb_reparent_notify_event_t *ev = (const xcb_reparent_notify_event_t *)event;
        struct window *win = find_window(w, ev->window);
        if (win && win->parent != ev->parent) {
            win->parent = ev->parent;
            note(w, ms, "window 0x%x reparented to 0x%x", ev->window, ev->parent);
        }
        return;
    }
    case XCB_MAP_NOTIFY: {
        const xcb_map_notify_event_t *ev = (const xcb_map_notify_event_t *)event;
        struct window *win = find_window(w, ev->window);
        struct frame *f = find_frame(w, ev->window);
        if (win && !win->mapped) {
            win->mapped = 1;
            if (w->client_map_ms < 0)
                w->client_map_ms = ms;
            note(w, ms, "window 0x%x mapped", ev->window);
        } else if (f && !f->mapped) {
            f->mapped = 1;
            note(w, ms, "frame 0x%x mapped", ev->window);
        } else {
            return;
        }
        check_shown(w, ms, ev->sequence);
        return;
    }
    case XCB_UNMAP_NOTIFY: {
        const xcb_unmap_notify_event_t *ev = (const xcb_unmap_notify_event_t *)event;
        struct window *win = find_window(w, ev->window);
        struct frame *f = find_frame(w, ev->window);
        if (win)
            win->mapped = 0;
        if (f)
            f->mapped = 0;
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const xcb_configure_notify_event_t *ev = (const xcb_configure_notify_event_t *)event;
        struct window *win = find_window(w, ev->window);
        if (!win || (win->width == ev->width && win->height == ev->height))
            return;
        win->width = ev->width;
        win->height = ev->height;
        note(w, ms, "window 0x%x resized to %ux%u", ev->window, ev->width, ev->height);
        if (w->shown == win->id && w->paint_ms < 0)
            resize_cover(w, ev->width, ev->height);
        return;
    }
    default:
        return;
    }
}

static long read_hwm_kb(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *status = fopen(path, "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, status))
        if (sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    fclose(status);
    return kb;
}

static pid_t window_owner(xcb_connection_t *conn, xcb_window_t window)
{
    xcb_res_client_id_spec_t wanted = {window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_res_query_client_ids_reply_t *reply
        = xcb_res_query_client_ids_reply(conn, xcb_res_query_client_ids(conn, 1, &wanted), NULL);
    if (!reply)
        return -1;
    pid_t owner = -1;
    for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply);
         it.rem; xcb_res_client_id_value_next(&it)) {
        /* A value begins with the id it answers for. */
        const xcb_res_client_id_spec_t *id = (const xcb_res_client_id_spec_t *)it.data;
        if ((id->mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
            && xcb_res_client_id_value_value_length(it.data) == 1)
            owner = (pid_t)*xcb_res_client_id_value_value(it.data);
    }
    free(reply);
    return owner;
}

/* Ends the program and returns the processor time it used, in milliseconds. */
static double end_child(pid_t pid, int pidfd)
{
    kill(pid, SIGTERM);
    struct pollfd gone = {pidfd, POLLIN, 0};
    if (poll(&gone, 1, 5000) == 0)
        kill(pid, SIGKILL);
    struct rusage usage;
    if (wait4(pid, NULL, 0, &usage) < 0)
        return -1;
    return (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

static double seconds_arg(const char *text, const char *option)
{
    char *end;
    const double value = strtod(text, &end);
    if (*end || value <= 0)
        die("%s needs a positive number of seconds", option);
    return value;
}

static void usage(void)
{
    fputs("usage: numsys_xwatch [--hold SEC] [--timeout SEC] [--log] [--] PROGRAM [ARG...]\n",
        stderr);
    exit(2);
}

int main(int argc, char **argv)
{
    double hold = 1.0, timeout = 30.0;
    struct watch w = {0};
    w.map_ms = w.client_map_ms = w.paint_ms = w.damage_ms = -1;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        if (!strcmp(argv[arg], "--")) {
            ++arg;
            break;
        } else if (!strcmp(argv[arg], "--log")) {
            w.log = 1;
        } else if (arg + 1 < argc && !strcmp(argv[arg], "--hold")) {
            hold = seconds_arg(argv[++arg], "--hold");
        } else if (arg + 1 < argc && !strcmp(argv[arg], "--timeout")) {
            timeout = seconds_arg(argv[++arg], "--timeout");
        } else {
            usage();
        }
    }
    if (arg >= argc)
        usage();

    int screen_number;
    w.conn = xcb_connect(NULL, &screen_number);
    if (xcb_connection_has_error(w.conn))
        die("cannot open the display");
    const xcb_setup_t *setup = xcb_get_setup(w.conn);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number; ++i)
        xcb_screen_next(&screens);
    w.root = screens.data->root;
    w.id_mask = setup->resource_id_mask;

    const xcb_query_extension_reply_t *damage_ext = xcb_get_extension_data(w.conn, &xcb_damage_id);
    const xcb_query_extension_reply_t *res_ext = xcb_get_extension_data(w.conn, &xcb_res_id);
    if (!damage_ext || !damage_ext->present)
        die("the X server has no DAMAGE extension");
    if (!res_ext || !res_ext->present)
        die("the X server has no X-Resource extension");
    w.damage_event = damage_ext->first_event + XCB_DAMAGE_NOTIFY;
    /* The server takes no other DAMAGE request before the version is agreed. */
    free(xcb_damage_query_version_reply(w.conn, xcb_damage_query_version(w.conn, 1, 1), NULL));
    free(xcb_res_query_version_reply(w.conn, xcb_res_query_version(w.conn, 1, 2), NULL));

    xcb_res_query_clients_reply_t *clients
        = xcb_res_query_clients_reply(w.conn, xcb_res_query_clients(w.conn), NULL);
    if (!clients)
        die("cannot list the X clients");
    for (xcb_res_client_iterator_t it = xcb_res_query_clients_clients_iterator(clients);
         it.rem && w.old_base_count < max_bases; xcb_res_client_next(&it))
        w.old_bases[w.old_base_count++] = it.data->resource_base & ~w.id_mask;
    free(clients);

    const uint32_t root_mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(w.conn, w.root, XCB_CW_EVENT_MASK, &root_mask);
    /* A round trip, so the server listens for us before the program exists. */
    free(xcb_get_input_focus_reply(w.conn, xcb_get_input_focus(w.conn), NULL));
    if (xcb_connection_has_error(w.conn))
        die("lost the X connection");

    const int xfd = xcb_get_file_descriptor(w.conn);
    fcntl(xfd, F_SETFD, fcntl(xfd, F_GETFD) | FD_CLOEXEC);
    int exec_pipe[2];
    if (pipe2(exec_pipe, O_CLOEXEC))
        die("pipe: %s", strerror(errno));

    const pid_t pid = fork();
    if (pid < 0)
        die("fork: %s", strerror(errno));
    if (pid == 0) {
        close(exec_pipe[0]);
        /* Our standard output carries the figures alone. */
        dup2(STDERR_FILENO, STDOUT_FILENO);
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (write(exec_pipe[1], &now, sizeof now) != (ssize_t)sizeof now)
            _exit(127);
        execvp(argv[arg], argv + arg);
        const int error = errno;
        if (write(exec_pipe[1], &error, sizeof error) < 0)
            _exit(127);
        _exit(127);
    }
    close(exec_pipe[1]);
    if (read(exec_pipe[0], &w.exec_time, sizeof w.exec_time) != (ssize_t)sizeof w.exec_time)
        die("the child did not start");
    const int pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
    if (pidfd < 0)
        die("pidfd_open: %s", strerror(errno));

    long hwm_kb = -1;
    int pipe_open = 1, exited = 0;
    while (!exited) {
        const double now_ms = since(&w.exec_time);
        if (w.shown && hwm_kb < 0 && now_ms >= w.map_ms + hold * 1e3)
            hwm_kb = read_hwm_kb(pid);
        if (hwm_kb >= 0 && w.paint_ms >= 0)
            break;
        if (now_ms >= timeout * 1e3)
            break;
        double wake = timeout * 1e3;
        if (w.shown && hwm_kb < 0)
            wake = w.map_ms + hold * 1e3;
        struct pollfd fds[3]
            = {{xfd, POLLIN, 0}, {pidfd, POLLIN, 0}, {pipe_open ? exec_pipe[0] : -1, POLLIN, 0}};
        const double left = wake - now_ms;
        if (poll(fds, 3, left > 0 ? (int)left + 1 : 0) < 0 && errno != EINTR)
            die("poll: %s", strerror(errno));
        for (xcb_generic_event_t *ev; (ev = xcb_poll_for_event(w.conn));) {
            handle(&w, ev, since(&w.exec_time));
            free(ev);
        }
        if (xcb_connection_has_error(w.conn))
            die("lost the X connection");
        if (fds[2].revents) {
            int error;
            if (read(exec_pipe[0], &error, sizeof error) == (ssize_t)sizeof error) {
                waitpid(pid, NULL, 0);
                die("cannot run %s: %s", argv[arg], strerror(error));
            }
            close(exec_pipe[0]);
            pipe_open = 0;
        }
        if (fds[1].revents)
            exited = 1;
    }

    int status = 0;
    if (exited) {
        fprintf(stderr, "numsys_xwatch: %s ended on its own\n", argv[arg]);
        status = 1;
    } else if (!w.shown || w.paint_ms < 0 || hwm_kb < 0) {
        fprintf(stderr, "numsys_xwatch: no %s within %g s\n",
            !w.shown             ? "window shown"
                : w.paint_ms < 0 ? "paint"
                                 : "memory figure",
            timeout);
        status = 1;
    } else if (w.late) {
        fprintf(stderr, "numsys_xwatch: the window showed before damage was tracked on it\n");
        status = 1;
    } else {
        const pid_t owner = window_owner(w.conn, w.shown);
        if (owner != pid) {
            fprintf(stderr, "numsys_xwatch: window 0x%x belongs to pid %d, not %d\n", w.shown,
                (int)owner, (int)pid);
            status = 1;
        }
    }
    if (exited) {
        waitpid(pid, NULL, 0);
    } else {
        const double cpu_ms = end_child(pid, pidfd);
        if (status == 0)
            printf("map_ms=%.3f paint_ms=%.3f hwm_kb=%ld cpu_ms=%.1f client_map_ms=%.3f "
                   "created_ms=%.3f damage_ms=%.3f"
                   " size=%ux%u window=0x%x pid=%d\n",
                w.map_ms, w.paint_ms, hwm_kb, cpu_ms, w.client_map_ms, w.created_ms, w.damage_ms,
                w.covered_width, w.covered_height, w.shown, (int)pid);
    }
    free(w.covered);
    xcb_disconnect(w.conn);
    return status;
}
