#!/bin/sh
# Checks the include edges between the folders of the tree given as $1 (the repository by
# default). The tree is layered, and every include points down:
#
#   programs/   the entry points, mascotctl, install files: may include anything below
#   backends/   one folder per backend: itself, the shared POSIX pieces, what every backend shares
#               (common/), for X11 and Wayland the shared Linux desktop pieces (linux/) and the
#               readers of other processes' window lists (ipc/), the ports
#               and the core's public face (data/, render/); never another backend, the
#               application or a tool
#   core        app/ on top of ui/ res/ sound/ script/ placement/ render/, all on data/
#   ports/      the interfaces the core talks to the platform through: nothing but themselves
#
# tools/ may use the core, the ports and the simulated desktop. Window-system headers appear
# only in backends and programs. Prints each forbidden edge as "<file>:<line> includes <header>"
# and fails when there is one.
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
status=0

# report <grep output of include lines>
report() {
    [ -n "$1" ] || return 0
    status=1
    printf '%s\n' "$1" | sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*(.*)$/\1:\2 includes \3/'
}

includes() {
    grep -rnE --include='*.h' --include='*.cpp' --include='*.c' "^[[:space:]]*#[[:space:]]*include[[:space:]]*$2" "$1"
}

# allow <folder> <folders it may include from, as an alternation>: any quoted include of a
# project folder not in the list is an edge that runs up or sideways.
project='(app|data|render|script|placement|sound|ui|res|ports|backends|programs|tools)/'
allow() {
    [ -d "$1" ] || return 0
    report "$(includes "$1" "\"$project" | grep -vE "#[[:space:]]*include[[:space:]]*\"($2)/")"
}

allow ports 'ports'
allow data 'data|ports'
allow render 'render|data|ports'
allow script 'script|data|ports'
allow placement 'placement|data|ports'
allow sound 'sound|data|ports'
allow res 'res|data|ports'
allow ui 'ui|res|data|ports'
allow app 'app|ui|res|sound|script|placement|render|data|ports'
# The X11 and the Wayland backend both stand on the shared Linux desktop pieces (Qt menus,
# dialogs and text, SDL sound, the program's folders), as every POSIX backend stands on posix/,
# and on ipc/, the plain readers of what other processes say about the windows (a compositor's
# window list, a desktop shell's report: GNOME Shell's reaches the X11 one through XWayland).
for backend in backends/*/; do
    [ -d "$backend" ] || continue
    backend=${backend%/}
    case $backend in
    backends/x11 | backends/wayland)
        allow "$backend" "$backend|backends/ipc|backends/linux|backends/common|backends/posix|ports|data|render" ;;
    *) allow "$backend" "$backend|backends/common|backends/posix|ports|data|render" ;;
    esac
done

allow tools 'tools|app|ui|res|sound|script|placement|render|data|ports|backends/sim|backends/posix'

# Below the application, the core computes what a window shows and never drives one: the
# application hands the picture and the shape to the window.
for folder in data render script placement sound ui res; do
    [ -d "$folder" ] || continue
    report "$(includes "$folder" '"ports/(Window|WindowHandler)\.h"')"
done

# The core and the ports see no window system, toolkit or sound library.
for folder in ports app data render script placement sound ui res; do
    [ -d "$folder" ] || continue
    report "$(includes "$folder" '<(windows\.h|X11/|xcb/|wayland-|Qt|Q[A-Z]|SDL)')"
done

exit $status
