// The interface tables of the wlr layer-shell protocol, version 4, as libwayland reads them: each
// message's name, its signature, and for each argument the interface of the object it carries
// (null for plain values).
#include "backends/wayland/protocols/LayerShell.h"

#include "xdg-shell-client-protocol.h"

namespace {

const wl_interface* const kNoTypes[] = {nullptr, nullptr, nullptr, nullptr};

const wl_interface* const kGetLayerSurfaceTypes[] = {
    &zwlr_layer_surface_v1_interface,  // id
    &wl_surface_interface,             // surface
    &wl_output_interface,              // output (may be null)
    nullptr,                           // layer
    nullptr,                           // namespace
};

const wl_interface* const kGetPopupTypes[] = {&xdg_popup_interface};

const wl_message kShellRequests[] = {
    {"get_layer_surface", "no?ous", const_cast<const wl_interface**>(kGetLayerSurfaceTypes)},
    {"destroy", "3", const_cast<const wl_interface**>(kNoTypes)},
};

const wl_message kSurfaceRequests[] = {
    {"set_size", "uu", const_cast<const wl_interface**>(kNoTypes)},
    {"set_anchor", "u", const_cast<const wl_interface**>(kNoTypes)},
    {"set_exclusive_zone", "i", const_cast<const wl_interface**>(kNoTypes)},
    {"set_margin", "iiii", const_cast<const wl_interface**>(kNoTypes)},
    {"set_keyboard_interactivity", "u", const_cast<const wl_interface**>(kNoTypes)},
    {"get_popup", "o", const_cast<const wl_interface**>(kGetPopupTypes)},
    {"ack_configure", "u", const_cast<const wl_interface**>(kNoTypes)},
    {"destroy", "", const_cast<const wl_interface**>(kNoTypes)},
    {"set_layer", "2u", const_cast<const wl_interface**>(kNoTypes)},
};

const wl_message kSurfaceEvents[] = {
    {"configure", "uuu", const_cast<const wl_interface**>(kNoTypes)},
    {"closed", "", const_cast<const wl_interface**>(kNoTypes)},
};

}  // namespace

extern "C" {

const wl_interface zwlr_layer_shell_v1_interface = {
    "zwlr_layer_shell_v1", static_cast<int>(mascot::layer_shell::kVersion), 2, kShellRequests, 0, nullptr,
};

const wl_interface zwlr_layer_surface_v1_interface = {
    "zwlr_layer_surface_v1", static_cast<int>(mascot::layer_shell::kVersion), 9, kSurfaceRequests, 2, kSurfaceEvents,
};

}  // extern "C"
