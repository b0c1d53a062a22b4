/*
 * Reads sway's GET_TREE JSON into a DesktopSnapshot by walking from the root to outputs,
 * workspaces and containers. ParseSwayTree refuses text that is not JSON or lacks a root node.
 * TreeWalk then visits each node's children in focus order, skipping the scratchpad output and any
 * node without usable fields. It appends windows depth-first, so at every level the most recently
 * focused child comes before its siblings. Only the current workspace of an output counts as
 * shown, and its rectangle becomes that output's usable area. SwaySucceeded is a separate check
 * for command and subscription replies.
 */
#include "backends/ipc/SwayTree.h"

#include <algorithm>
#include <vector>

#include "backends/ipc/Json.h"

namespace mascot {
namespace {

// Coordinates beyond this are nonsense from a broken peer; a node carrying them is left out, so
// that no arithmetic on a rectangle can overflow.
constexpr int64_t kMaxCoordinate = 1 << 24;

const json::Value* Field(const json::Value& node, std::string_view key) {
    return node.Find(key);
}

std::optional<int64_t> IntField(const json::Value& node, std::string_view key) {
    const json::Value* value = Field(node, key);
    return value ? value->Int() : std::nullopt;
}

std::string TextField(const json::Value& node, std::string_view key) {
    const json::Value* value = Field(node, key);
    const auto text = value ? value->Text() : std::nullopt;
    return text ? std::string(*text) : std::string();
}

bool BoolField(const json::Value& node, std::string_view key) {
    const json::Value* value = Field(node, key);
    // A missing or non-boolean member reads as false.
    return value && value->Bool().value_or(false);
}

// {"x", "y", "width", "height"} as a rectangle; nothing for a missing, negative or huge one.
std::optional<Rect> RectField(const json::Value& node, std::string_view key) {
    const json::Value* box = Field(node, key);
    if (!box)
        return std::nullopt;
    const auto x = IntField(*box, "x");
    const auto y = IntField(*box, "y");
    const auto w = IntField(*box, "width");
    const auto h = IntField(*box, "height");
    if (!x || !y || !w || !h)
        return std::nullopt;
    // With every value below 2^24 in size, x + w stays below 2^25 and fits in int32.
    const auto sane = [](int64_t v) { return v > -kMaxCoordinate && v < kMaxCoordinate; };
    if (!sane(*x) || !sane(*y) || *w < 0 || *h < 0 || *w >= kMaxCoordinate || *h >= kMaxCoordinate)
        return std::nullopt;
    return Rect{static_cast<int32_t>(*x), static_cast<int32_t>(*y), static_cast<int32_t>(*x + *w),
                static_cast<int32_t>(*y + *h)};
}

// The children of a node, nodes and floating nodes alike, the most recently focused first (the
// "focus" list of ids); children the list does not name follow in tree order.
std::vector<const json::Value*> ChildrenInFocusOrder(const json::Value& node) {
    std::vector<const json::Value*> children;
    // nodes are collected before floating_nodes, which sets the order among children the focus
    // list leaves out.
    for (const char* key : {"nodes", "floating_nodes"}) {
        const json::Value* list = Field(node, key);
        if (const auto* items = list ? list->Items() : nullptr)
            for (const json::Value& child : *items)
                children.push_back(&child);
    }
    std::vector<int64_t> focus;
    if (const json::Value* list = Field(node, "focus"); list && list->Items())
        for (const json::Value& id : *list->Items())
            if (id.Int())
                focus.push_back(*id.Int());
    const auto rank = [&](const json::Value* child) {
        const auto id = IntField(*child, "id");
        const auto it = id ? std::find(focus.begin(), focus.end(), *id) : focus.end();
        // A child's rank is its position in the focus list, or focus.size() when it is not named,
        // so all unnamed children tie. For example, focus [7, 3] with children 3, 5, 7 gives the
        // order 7, 3, 5.
        return static_cast<size_t>(it - focus.begin());
    };
    // stable_sort keeps tree order among children with equal rank.
    std::stable_sort(children.begin(), children.end(),
                     [&](const json::Value* a, const json::Value* b) { return rank(a) < rank(b); });
    return children;
}

class TreeWalk {
public:
    explicit TreeWalk(DesktopSnapshot& snapshot) : m_snapshot(snapshot) {}

    void Root(const json::Value& root) {
        for (const json::Value* output : ChildrenInFocusOrder(root)) {
            // sway keeps the scratchpad as an output of its own; its windows are never shown.
            if (TextField(*output, "type") == "output" && TextField(*output, "name") != "__i3")
                Output(*output);
        }
        // A focused root means no window has the focus, so any focus recorded during the walk is
        // dropped.
        if (BoolField(root, "focused"))
            m_snapshot.focused.reset();
    }

private:
    void Output(const json::Value& output) {
        const auto rect = RectField(output, "rect");
        // An output without a usable rect is left out, together with all its workspaces and
        // windows.
        if (!rect)
            return;
        // usable starts as the whole output and is narrowed only by the current workspace's rect.
        SnapshotOutput out{TextField(output, "name"), *rect, *rect};
        const std::string current = TextField(output, "current_workspace");
        for (const json::Value* workspace : ChildrenInFocusOrder(output)) {
            if (TextField(*workspace, "type") != "workspace")
                continue;
            // Only the current workspace is shown. Windows on the other workspaces are still read
            // but marked invisible.
            const bool shown = TextField(*workspace, "name") == current;
            if (const auto usable = RectField(*workspace, "rect"); usable && shown)
                out.usable = *usable;
            Containers(*workspace, shown);
        }
        m_snapshot.outputs.push_back(out);
    }

    void Containers(const json::Value& parent, bool shown) {
        for (const json::Value* node : ChildrenInFocusOrder(parent)) {
            const std::string type = TextField(*node, "type");
            if (type != "con" && type != "floating_con")
                continue;
            if (IsWindow(*node))
                Window(*node, type == "floating_con", shown);
            // Recursion continues into every container, whether it is a window or not, so nested
            // split containers are reached.
            Containers(*node, shown);
        }
    }

    // A container that shows a client's surface (a view), not one that only splits its space.
    static bool IsWindow(const json::Value& node) {
        const json::Value* pid = Field(node, "pid");
        const json::Value* appId = Field(node, "app_id");
        const json::Value* xid = Field(node, "window");
        // Any one of an integer pid, a text app_id or an integer X window id marks the node as a
        // view.
        return (pid && pid->Int()) || (appId && appId->Text()) || (xid && xid->Int());
    }

    void Window(const json::Value& node, bool floating, bool shown) {
        const auto id = IntField(node, "id");
        const auto rect = RectField(node, "rect");
        // A node past the window cap, or one without a positive id or a usable rect, is dropped
        // and no fault is recorded.
        if (!id || *id <= 0 || !rect || m_snapshot.windows.size() >= kMaxSnapshotWindows)
            return;
        SnapshotWindow window;
        window.id = static_cast<uint64_t>(*id);
        window.title = TextField(node, "name");
        window.appClass = TextField(node, "app_id");
        // When app_id is empty, the class comes from window_properties instead.
        if (const json::Value* props = Field(node, "window_properties"); window.appClass.empty() && props)
            window.appClass = TextField(*props, "class");
        // The title bar lies above the content rectangle; borders are inside it.
        window.frame = *rect;
        // For example, a rect top of 100 with a deco_rect 24 high gives a frame top of 76.
        if (const auto deco = RectField(node, "deco_rect"))
            window.frame.top -= deco->Height();
        const json::Value* visible = Field(node, "visible");
        // An absent visible member follows the workspace's state. A present member that is not a
        // boolean counts as hidden.
        window.visible = shown && (!visible || visible->Bool().value_or(false));
        window.fullscreen = IntField(node, "fullscreen_mode").value_or(0) != 0;
        window.floating = floating;
        window.pid = IntField(node, "pid").value_or(0);
        if (BoolField(node, "focused"))
            m_snapshot.focused = m_snapshot.windows.size();
        m_snapshot.windows.push_back(std::move(window));
    }

    DesktopSnapshot& m_snapshot;
};

}  // namespace

SwayTreeResult ParseSwayTree(std::string_view text) {
    SwayTreeResult result;
    json::ParseResult parsed = json::Parse(text);
    if (!parsed.value) {
        result.error = "the window tree is not JSON (" + parsed.error + " at byte " +
                       std::to_string(parsed.offset) + ")";
        return result;
    }
    const json::Value& root = *parsed.value;
    // The tree is refused unless it is an object of type "root" with a nodes member.
    if (!root.Members() || TextField(root, "type") != "root" || !Field(root, "nodes")) {
        result.error = "the window tree has no root node";
        return result;
    }
    DesktopSnapshot snapshot;
    TreeWalk(snapshot).Root(root);
    result.snapshot = std::move(snapshot);
    return result;
}

bool SwaySucceeded(std::string_view text) {
    const json::ParseResult parsed = json::Parse(text);
    if (!parsed.value)
        return false;
    // Bool() returns an optional, so a missing or non-boolean success compares unequal to true.
    const auto ok = [](const json::Value& v) { return v.Find("success") && v.Find("success")->Bool() == true; };
    if (const auto* items = parsed.value->Items())
        return !items->empty() && std::all_of(items->begin(), items->end(), ok);
    return ok(*parsed.value);
}

}  // namespace mascot
