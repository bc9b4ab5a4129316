#include "clavier_x11.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <dlfcn.h>

namespace banc_echap {

ClavierX11::ClavierX11()
{
    // The extension's library is loaded by hand: its development package is
    // not among the project's, only the library (a dependency of Xvfb's tools).
    bibliotheque_ = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!bibliotheque_)
        return;
    // int XTestFakeKeyEvent(Display *, unsigned int keycode, Bool is_press, unsigned long delay)
    presser_ = reinterpret_cast<int (*)(void *, unsigned int, int, unsigned long)>(
        ::dlsym(bibliotheque_, "XTestFakeKeyEvent"));
    Display *d = ::XOpenDisplay(nullptr);
    affichage_ = d;
    if (d)
        touche_ = ::XKeysymToKeycode(d, XK_Escape);
}

ClavierX11::~ClavierX11()
{
    if (affichage_)
        ::XCloseDisplay(static_cast<Display *>(affichage_));
    if (bibliotheque_)
        ::dlclose(bibliotheque_);
}

void ClavierX11::echap()
{
    if (!ouvert())
        return;
    Display *d = static_cast<Display *>(affichage_);
    presser_(d, touche_, True, CurrentTime);
    presser_(d, touche_, False, CurrentTime);
    ::XFlush(d);
}

} // namespace banc_echap
