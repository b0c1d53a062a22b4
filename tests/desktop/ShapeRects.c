/* Prints the rectangles of a window's bounding shape, one "x y width height" a line, as the X
 * server holds them; nothing for an empty shape. Exit status 1 when the window cannot be read. */
#include <stdio.h>
#include <stdlib.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: shape-rects WINDOW\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "shape-rects: no X display\n");
        return 1;
    }
    const xcb_window_t window = (xcb_window_t)strtoul(argv[1], NULL, 0);
    xcb_shape_get_rectangles_reply_t* reply =
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), NULL);
    if (!reply) {
        fprintf(stderr, "shape-rects: cannot read the shape of %s\n", argv[1]);
        xcb_disconnect(c);
        return 1;
    }
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply);
    const int count = xcb_shape_get_rectangles_rectangles_length(reply);
    for (int i = 0; i < count; ++i)
        printf("%d %d %u %u\n", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    free(reply);
    xcb_disconnect(c);
    return 0;
}
