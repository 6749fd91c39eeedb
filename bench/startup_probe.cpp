// startup_probe PROGRAM [ARGS...]: starts the program on the X display and
// prints, in milliseconds, how long it took from the start of the process to
// the map of its first normal top-level window. It listens for the X server's
// own events (a window created at the root, then mapped), so nothing polls
// and the figure is the server's, not a guess.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// The first 32-bit value of a property, or 0.
uint32_t cardinal(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 1), nullptr);
    uint32_t value = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_probe PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 2;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &rootMask);
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    const xcb_atom_t typeAtom = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normalAtom = atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_flush(connection);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    // Every window created at the root is watched for its map; a window
    // manager's frames are no windows of the program and are skipped then.
    std::set<xcb_window_t> watched;
    double mappedMs = -1;
    bool ended = false;
    // A program that ends, or fails to start, before it maps a window ends
    // the wait too; so does a minute without one.
    while (mappedMs < 0 && !ended && Clock::now() - start < std::chrono::minutes(1)) {
        pollfd display{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&display, 1, 100);
        if (xcb_connection_has_error(connection))
            break;
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection, created->window, XCB_CW_EVENT_MASK, &mask);
                watched.insert(created->window);
                xcb_flush(connection);
            } else if (type == XCB_MAP_NOTIFY && mappedMs < 0) {
                const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
                const xcb_window_t window = mapped->window;
                if (watched.count(window) && cardinal(connection, window, pidAtom) == uint32_t(child)
                    && cardinal(connection, window, typeAtom) == normalAtom && !mapped->override_redirect)
                    mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
            std::free(event);
        }
        int status = 0;
        ended = mappedMs < 0 && waitpid(child, &status, WNOHANG) == child;
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    xcb_disconnect(connection);
    if (mappedMs < 0) {
        std::fprintf(stderr, "startup_probe: %s\n",
                     ended ? "the program ended before it mapped a window" : "no window was mapped");
        return 1;
    }
    std::printf("%.1f\n", mappedMs);
    return 0;
}
