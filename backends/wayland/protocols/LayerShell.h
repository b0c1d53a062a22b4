// The client side of the wlr layer-shell protocol (zwlr_layer_shell_v1, version 4), written from
// the protocol's documentation: no Debian package ships its description file. The requests and
// events are listed in the protocol's order, which is what their opcodes are; the signatures use
// libwayland's letters (n new object, o object, ? may be null, s string, u uint, i int, a leading
// digit the version that added the message).
#pragma once

#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <cstdint>

extern "C" {

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct xdg_popup;

extern const struct wl_interface zwlr_layer_shell_v1_interface;
extern const struct wl_interface zwlr_layer_surface_v1_interface;

}  // extern "C"

namespace mascot::layer_shell {

// The highest version whose messages are described here.
inline constexpr uint32_t kVersion = 4;

// zwlr_layer_shell_v1.layer
enum Layer : uint32_t { kBackground = 0, kBottom = 1, kTop = 2, kOverlay = 3 };
// zwlr_layer_surface_v1.anchor (a bit field)
enum Anchor : uint32_t { kAnchorTop = 1, kAnchorBottom = 2, kAnchorLeft = 4, kAnchorRight = 8 };
// zwlr_layer_surface_v1.keyboard_interactivity (on_demand since version 4)
enum KeyboardInteractivity : uint32_t { kKeyboardNone = 0, kKeyboardExclusive = 1, kKeyboardOnDemand = 2 };

// Request opcodes.
inline constexpr uint32_t kShellGetLayerSurface = 0;
inline constexpr uint32_t kShellDestroy = 1;  // since version 3
inline constexpr uint32_t kSurfaceSetSize = 0;
inline constexpr uint32_t kSurfaceSetAnchor = 1;
inline constexpr uint32_t kSurfaceSetExclusiveZone = 2;
inline constexpr uint32_t kSurfaceSetMargin = 3;
inline constexpr uint32_t kSurfaceSetKeyboardInteractivity = 4;
inline constexpr uint32_t kSurfaceGetPopup = 5;
inline constexpr uint32_t kSurfaceAckConfigure = 6;
inline constexpr uint32_t kSurfaceDestroy = 7;
inline constexpr uint32_t kSurfaceSetLayer = 8;  // since version 2

// Events of zwlr_layer_surface_v1, in opcode order.
struct SurfaceListener {
    void (*configure)(void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width,
                      uint32_t height);
    void (*closed)(void* data, zwlr_layer_surface_v1* surface);
};

inline wl_proxy* Proxy(void* object) {
    return static_cast<wl_proxy*>(object);
}

inline zwlr_layer_surface_v1* GetLayerSurface(zwlr_layer_shell_v1* shell, wl_surface* surface, wl_output* output,
                                              Layer layer, const char* nameSpace) {
    return reinterpret_cast<zwlr_layer_surface_v1*>(
        wl_proxy_marshal_flags(Proxy(shell), kShellGetLayerSurface, &zwlr_layer_surface_v1_interface,
                               wl_proxy_get_version(Proxy(shell)), 0, nullptr, surface, output,
                               static_cast<uint32_t>(layer), nameSpace));
}

// Version 3 added a destructor request; older shells are only forgotten.
inline void DestroyShell(zwlr_layer_shell_v1* shell) {
    if (wl_proxy_get_version(Proxy(shell)) >= 3)
        wl_proxy_marshal_flags(Proxy(shell), kShellDestroy, nullptr, wl_proxy_get_version(Proxy(shell)),
                               WL_MARSHAL_FLAG_DESTROY);
    else
        wl_proxy_destroy(Proxy(shell));
}

inline int AddListener(zwlr_layer_surface_v1* surface, const SurfaceListener* listener, void* data) {
    return wl_proxy_add_listener(Proxy(surface), reinterpret_cast<void (**)(void)>(const_cast<SurfaceListener*>(listener)),
                                 data);
}

inline void SetSize(zwlr_layer_surface_v1* surface, uint32_t width, uint32_t height) {
    wl_proxy_marshal_flags(Proxy(surface), kSurfaceSetSize, nullptr, wl_proxy_get_version(Proxy(surface)), 0,
                           width, height);
}

inline void SetAnchor(zwlr_layer_surface_v1* surface, uint32_t anchor) {
    wl_proxy_marshal_flags(Proxy(surface), kSurfaceSetAnchor, nullptr, wl_proxy_get_version(Proxy(surface)), 0,
                           anchor);
}

inline void SetExclusiveZone(zwlr_layer_surface_v1* surface, int32_t zone) {
    wl_proxy_marshal_flags(Proxy(surface), kSurfaceSetExclusiveZone, nullptr,
                           wl_proxy_get_version(Proxy(surface)), 0, zone);
}

inline void SetMargin(zwlr_layer_surface_v1* surface, int32_t top, int32_t right, int32_t bottom, int32_t left) {
    wl_proxy_marshal_flags(Proxy(surface), kSurfaceSetMargin, nullptr, wl_proxy_get_version(Proxy(surface)), 0,
                           top, right, bottom, left);
}

inline void SetKeyboardInteractivity(zwlr_layer_surface_v1* surface, KeyboardInteractivity value) {
    wl_proxy_marshal_flags(Proxy(surface), kSurfaceSetKeyboardInteractivity, nullptr,
                           wl_proxy_get_version(Proxy(surface)), 0, static_cast<uint32_t>(value));
}

// Only where the surface's version has it (2 and later); a no-op before.
inline void SetLayer(zwlr_layer_surface_v1* surface, Layer layer) {
    if (wl_proxy_get_version(Proxy(surface)) >= 2)
        wl_proxy_marshal_flags(Proxy(surface), kSurfaceSetLayer, nullptr, wl_proxy_get_version(Proxy(surface)), 0,
                               static_cast<uint32_t>(layer));
}

inline void GetPopup(zwlr_layer_surface_v1* surface, xdg_popup* popup) {
    wl_proxy_marshal_flags(Proxy(surface), kSurfaceGetPopup, nullptr, wl_proxy_get_version(Proxy(surface)), 0,
                           popup);
}

inline void AckConfigure(zwlr_layer_surface_v1* surface, uint32_t serial) {
    wl_proxy_marshal_flags(Proxy(surface), kSurfaceAckConfigure, nullptr, wl_proxy_get_version(Proxy(surface)),
                           0, serial);
}

inline void Destroy(zwlr_layer_surface_v1* surface) {
    wl_proxy_marshal_flags(Proxy(surface), kSurfaceDestroy, nullptr, wl_proxy_get_version(Proxy(surface)),
                           WL_MARSHAL_FLAG_DESTROY);
}

}  // namespace mascot::layer_shell
