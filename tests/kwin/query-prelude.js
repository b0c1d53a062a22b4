// What the KWin tests' query scripts share (kwin-lib.sh puts it in front of each). Plasma 5
// names; the tests run on Debian 12's KWin.
function windows() {
    return workspace.windowList ? workspace.windowList() : workspace.clientList();
}
function byCaption(caption) {
    var list = windows();
    for (var i = 0; i < list.length; ++i)
        if (list[i].caption === caption)
            return list[i];
    return null;
}
// A mascot's surface: a layer-shell surface (KWin cannot move one) of that process.
function surfaceOf(pid) {
    var list = windows();
    for (var i = 0; i < list.length; ++i)
        if (list[i].pid === pid && !list[i].moveable && list[i].caption === "")
            return list[i];
    return null;
}
function active() {
    return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
}
function activate(w) {
    if (!w)
        return;
    if (workspace.activeWindow !== undefined)
        workspace.activeWindow = w;
    else
        workspace.activeClient = w;
}
function edges(g) {
    return [g.x, g.y, g.x + g.width, g.y + g.height].join(" ");
}
function xywh(g) {
    return [g.x, g.y, g.width, g.height].join(" ");
}
