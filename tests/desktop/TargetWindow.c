/* A plain top-level window for the desktop tests to put the mascot on: any title (also bytes
 * that are not valid text), any class, any size, optionally only the legacy WM_NAME. It exits
 * when it is asked to close (WM_DELETE_WINDOW) and prints "closed" then. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

static xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

static int Hex(const char* s, char* out) {
    int n = 0;
    for (; s[0] && s[1]; s += 2) {
        unsigned v;
        if (sscanf(s, "%2x", &v) != 1)
            return -1;
        out[n++] = (char)v;
    }
    return n;
}

/* --poke WINDOW ATOM [VALUE]: sends WINDOW a 32-bit client message of type ATOM and exits. */
static int Poke(const char* window, const char* atom, const char* value) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_client_message_event_t e;
    memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = (xcb_window_t)strtoul(window, NULL, 0);
    e.type = Atom(c, atom);
    e.data.data32[0] = value ? (uint32_t)strtoul(value, NULL, 0) : 0;
    xcb_send_event(c, 0, e.window, 0, (const char*)&e);
    xcb_disconnect(c); /* flushes */
    return 0;
}

/* --stack: the root's children that are mapped and draw, top of the stacking order first, one a
 * line: the child's id, then the ids of its own children (a window manager's frame holds the
 * client there), all in decimal. */
static int Stack(void) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), NULL);
    if (!tree)
        return 1;
    xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), NULL);
        int drawn = a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        free(a);
        if (!drawn)
            continue;
        printf("%u", children[i]);
        xcb_query_tree_reply_t* inner = xcb_query_tree_reply(c, xcb_query_tree(c, children[i]), NULL);
        for (int j = 0; inner && j < xcb_query_tree_children_length(inner); ++j)
            printf(" %u", xcb_query_tree_children(inner)[j]);
        free(inner);
        printf("\n");
    }
    free(tree);
    xcb_disconnect(c);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && !strcmp(argv[1], "--stack"))
        return Stack();
    if (argc >= 4 && !strcmp(argv[1], "--poke"))
        return Poke(argv[2], argv[3], argc > 4 ? argv[4] : NULL);
    const char* title = "Editor";
    const char* cls = "Editor";
    char* raw = NULL;
    int rawLen = 0, legacyOnly = 0, repeat = 1;
    /* --id-file PATH: the window's id is written there once it is mapped, for windows whose
       titles defeat a search by name. */
    const char* idFile = NULL;
    int x = 200, y = 300, w = 412, h = 300;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--title") && i + 1 < argc)
            title = argv[++i];
        else if (!strcmp(argv[i], "--class") && i + 1 < argc)
            cls = argv[++i];
        else if (!strcmp(argv[i], "--geometry") && i + 1 < argc)
            sscanf(argv[++i], "%dx%d+%d+%d", &w, &h, &x, &y);
        else if (!strcmp(argv[i], "--title-hex") && i + 1 < argc) {
            raw = malloc(strlen(argv[i + 1]) / 2 + 1);
            rawLen = Hex(argv[++i], raw);
        } else if (!strcmp(argv[i], "--repeat") && i + 1 < argc)
            repeat = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--legacy-name"))
            legacyOnly = 1;
        else if (!strcmp(argv[i], "--id-file") && i + 1 < argc)
            idFile = argv[++i];
        else {
            fprintf(stderr, "target-window: bad option %s\n", argv[i]);
            return 64;
        }
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t win = xcb_generate_id(c);
    uint32_t values[] = {s->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, s->root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    /* The title, possibly repeated to make a huge one. */
    size_t one = raw ? (size_t)rawLen : strlen(title);
    char* full = malloc(one * (size_t)repeat + 1);
    for (int i = 0; i < repeat; ++i)
        memcpy(full + one * (size_t)i, raw ? raw : title, one);
    size_t len = one * (size_t)repeat;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, len, full);
    if (!legacyOnly)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 8,
                            len, full);
    free(full);
    char wmclass[512];
    int n = snprintf(wmclass, sizeof wmclass, "%s", cls);
    n += 1 + snprintf(wmclass + n + 1, sizeof wmclass - n - 1, "%s", cls);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, n + 1, wmclass);
    xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS"), del = Atom(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, protocols, XCB_ATOM_ATOM, 32, 1, &del);
    /* Ask for the position given, not one the window manager picks. */
    uint32_t hints[18] = {0};
    hints[0] = 1 | 2 | 4 | 8; /* USPosition | USSize | PPosition | PSize */
    hints[1] = x;
    hints[2] = y;
    hints[3] = w;
    hints[4] = h;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        18, hints);
    xcb_map_window(c, win);
    xcb_flush(c);
    if (idFile) {
        FILE* f = fopen(idFile, "w");
        if (f) {
            fprintf(f, "%u\n", (unsigned)win);
            fclose(f);
        }
    }
    /* Until asked to close, or until the server goes away. */
    xcb_generic_event_t* e;
    int closed = 0;
    while (!closed && (e = xcb_wait_for_event(c))) {
        if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            xcb_client_message_event_t* m = (xcb_client_message_event_t*)e;
            closed = m->type == protocols && m->data.data32[0] == del;
        }
        free(e);
    }
    if (closed) {
        printf("closed\n");
        fflush(stdout);
    }
    xcb_disconnect(c);
    return 0;
}
