#pragma once

/** The window-manager atoms the framework's X11 code looks up without creating them.

    A window manager normally creates them. On an X server without one (a bare Xvfb, some remote
    desktops) they are missing: the framework then sets window properties with a null atom (an X
    error, BadAtom, which ends a program using Xlib's default error handler) and does not
    recognise close requests. The editor therefore creates them itself, before its first window. */
class WindowManagerAtoms final
{
public:
    /** Creates the atoms on the display in $DISPLAY, then lets the framework open its
        own connection before this one closes: the server forgets its atoms when its last client
        leaves (unless it runs with -noreset), so they must not be left without a client. Call it
        before the framework's first window or display query; without an X server it does nothing. */
    static void createBeforeFirstWindow();

    WindowManagerAtoms() = delete;
};
