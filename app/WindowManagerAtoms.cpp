#include "app/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdlib>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

namespace
{
// The names the framework's X11 windowing looks up with "only if it exists" and then relies on:
// its atom table (protocols, window state, window type), read once when it first connects, and
// the hints and extents it reads or writes for every window. The remaining such lookups (KDE and
// GNOME decoration hints, single allowed actions, combo windows, taskbar and stacking states)
// are skipped when missing and are left to a window manager.
const char* const atomNames[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_TAKE_FOCUS",
    "WM_CHANGE_STATE",
    "WM_STATE",
    "_NET_WM_PING",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_FRAME_EXTENTS",
    "_NET_WORKAREA",
    "_NET_WM_ALLOWED_ACTIONS",
    "_MOTIF_WM_HINTS",
};
} // namespace

void WindowManagerAtoms::createBeforeFirstWindow()
{
#if JUCE_LINUX || JUCE_BSD
    // The framework falls back to ":0.0" when $DISPLAY is empty; so does this.
    const auto* name = std::getenv ("DISPLAY");
    auto* display = XOpenDisplay (name != nullptr && *name != 0 ? name : ":0.0");
    if (display == nullptr)
        return;

    std::vector<char*> names;
    for (const auto* atomName : atomNames)
        names.push_back (const_cast<char*> (atomName));
    std::vector<Atom> atoms (names.size());
    XInternAtoms (display, names.data(), (int) names.size(), False, atoms.data());
    XSync (display, False);

    // The framework connects here (its display list needs the X server); only then may this
    // connection close without the server forgetting the atoms.
    juce::Desktop::getInstance().getDisplays();

    XCloseDisplay (display);
#endif
}
