/* Prints the rectangles of a window's bounding shape, one "x y width height" a line, as the X
 * server holds them; nothing for an empty shape. Exit status 1 when the window cannot be read.
 *
 * With --watch (shape changes) or --watch-paint (drawing into the window), it prints "ready" once
 * it listens, then "changed" at the first such change, or "timeout" when none came within
 * SECONDS (exit status 1). Events are queued by the server, so a change as short as one
 * animation frame is never missed, however busy the machine. */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/damage.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

static double now_seconds(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static int print_rects(xcb_connection_t* c, xcb_window_t window, const char* name) {
    xcb_shape_get_rectangles_reply_t* reply =
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), NULL);
    if (!reply) {
        fprintf(stderr, "shape-rects: cannot read the shape of %s\n", name);
        return 1;
    }
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply);
    const int count = xcb_shape_get_rectangles_rectangles_length(reply);
    for (int i = 0; i < count; ++i)
        printf("%d %d %u %u\n", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    free(reply);
    return 0;
}

/* Starts listening to the window's shape changes or drawing; the event that tells of one, or -1. */
static int listen_to(xcb_connection_t* c, xcb_window_t window, int paint) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, paint ? &xcb_damage_id : &xcb_shape_id);
    if (!ext || !ext->present) {
        fprintf(stderr, "shape-rects: the server lacks the extension to watch with\n");
        return -1;
    }
    xcb_void_cookie_t cookie;
    if (paint) {
        xcb_damage_query_version_reply_t* version =
            xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL);
        free(version);
        cookie = xcb_damage_create_checked(c, xcb_generate_id(c), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    } else {
        cookie = xcb_shape_select_input_checked(c, window, 1);
    }
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    if (error) {
        free(error);
        fprintf(stderr, "shape-rects: cannot watch the window\n");
        return -1;
    }
    return ext->first_event + (paint ? XCB_DAMAGE_NOTIFY : XCB_SHAPE_NOTIFY);
}

static int watch(xcb_connection_t* c, xcb_window_t window, double seconds, int paint) {
    const int wanted = listen_to(c, window, paint);
    if (wanted < 0)
        return 1;
    printf("ready\n");
    fflush(stdout);
    const double deadline = now_seconds() + seconds;
    for (;;) {
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(c)) != NULL) {
            const int type = event->response_type & 0x7f;
            free(event);
            if (type == wanted) {
                printf("changed\n");
                return 0;
            }
        }
        if (xcb_connection_has_error(c))
            break;
        const double left = deadline - now_seconds();
        if (left <= 0)
            break;
        struct pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, (int)(left * 1000) + 1);
    }
    printf("timeout\n");
    return 1;
}

int main(int argc, char** argv) {
    const int paint = argc == 4 && strcmp(argv[1], "--watch-paint") == 0;
    const int watching = paint || (argc == 4 && strcmp(argv[1], "--watch") == 0);
    if (argc != 2 && !watching) {
        fprintf(stderr, "usage: shape-rects WINDOW | shape-rects --watch|--watch-paint WINDOW SECONDS\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "shape-rects: no X display\n");
        return 1;
    }
    const char* name = watching ? argv[2] : argv[1];
    const xcb_window_t window = (xcb_window_t)strtoul(name, NULL, 0);
    const int status = watching ? watch(c, window, atof(argv[3]), paint) : print_rects(c, window, name);
    xcb_disconnect(c);
    return status;
}
