#pragma once
// Escape typed on the X display as a keyboard would (the XTEST extension),
// from a thread of the benchmark, on a display connection of its own. Kept
// apart from the toolkit's headers, with which Xlib's macros collide.

namespace banc_echap {

class ClavierX11
{
public:
    // Opens its own connection to $DISPLAY; ouvert() false without X or XTEST.
    ClavierX11();
    ~ClavierX11();
    ClavierX11(const ClavierX11 &) = delete;
    ClavierX11 &operator=(const ClavierX11 &) = delete;

    bool ouvert() const { return affichage_ != nullptr && presser_ != nullptr; }
    // Escape pressed and released, the requests flushed to the server.
    void echap();

private:
    void *affichage_ = nullptr;
    void *bibliotheque_ = nullptr;
    int (*presser_)(void *, unsigned int, int, unsigned long) = nullptr;
    unsigned int touche_ = 0;
};

} // namespace banc_echap
