#!/bin/sh
# Checks the include edges between the folders of the tree given as $1 (the repository by
# default): the core never includes a backend, a tool or a window system's headers; the data,
# render, script, placement and ui layers never include the application; the desktop backends
# never include a tool. Prints each forbidden edge as "<file> includes <header>" and fails when
# there is one.
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
status=0

# forbid <folders> <pattern of forbidden include lines>
forbid() {
    folders=$1
    pattern=$2
    for folder in $folders; do
        [ -d "$folder" ] || continue
        hits=$(grep -rnE --include='*.h' --include='*.cpp' --include='*.c' "^[[:space:]]*#[[:space:]]*include[[:space:]]*$pattern" "$folder")
        [ -n "$hits" ] || continue
        status=1
        printf '%s\n' "$hits" | sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*(.*)$/\1:\2 includes \3/'
    done
}

core="app data render script placement sound ui res"
forbid "$core" '"(platform/(linux|win32|sim|posix)/|tools/)'
forbid "$core" '<(windows\.h|X11/|xcb/|Qt|Q[A-Z]|SDL)'
forbid "data render script placement ui" '"app/'
forbid "platform/linux platform/win32" '"tools/'

exit $status
