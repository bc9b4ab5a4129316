/*
 * Places the program's top-level windows by turning them into FenetreAPlacer requests and
 * ZoneOccupee obstacles for placerAuMieux and disposer. The client areas those functions return
 * are applied with placerZoneClient. The main window and the bench view are found among the
 * top-level widgets by object name, or passed in by the caller, and only visible ones count. Frame
 * margins are measured on the windows that are shown, with CADRE_FENETRE as the fallback.
 */
#include "fenetres/placement_fenetres.h"

#include "fenetres/banc/banc_simule.h"
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace moteur {

namespace {

// The taller frame of those shown, else the usual one: a screen without
// window manager (or a test's) has none.
QMargins cadreDe(const std::vector<const QWidget *> &fenetres)
{
    QMargins cadre;
    for (const QWidget *f : fenetres) {
        if (!f || !f->isVisible() || f->isMinimized())
            continue;
        const QRect g = f->geometry(), c = f->frameGeometry();
        // Each side is the gap between the client geometry and the frame geometry: a client
        // rectangle at (10, 30) inside a frame at (0, 0) gives 10 on the left and 30 on top.
        const QMargins m(g.left() - c.left(), g.top() - c.top(), c.right() - g.right(), c.bottom() - g.bottom());
        // The window with the tallest top margin wins; on a tie, the first one seen is kept.
        if (m.top() > cadre.top())
            cadre = m;
    }
    // If no window is shown and not minimised, or all of them are frameless, the margins are all
    // zero and CADRE_FENETRE is used instead.
    return cadre.isNull() ? CADRE_FENETRE : cadre;
}

QRect ecranDe(const QWidget *fenetre)
{
    if (const QScreen *s = fenetre->screen())
        return s->availableGeometry();
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    // The last resort when the toolkit reports no screen at all.
    return QRect(0, 0, 800, 600);
}

QWidget *fenetreNommee(const QString &nom)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The first top-level widget with that name is the one returned.
        if (w->objectName() == nom)
            return w;
    }
    return nullptr;
}

bool ouverte(const QWidget *fenetre)
{
    return fenetre && fenetre->isVisible();
}

void montrerSansActiver(QWidget *fenetre)
{
    // Restored by the toolkit's own call: a window mapped back by a mere
    // change of state may get no exposure to paint on some screens.
    if (fenetre->isMinimized() || fenetre->isMaximized())
        fenetre->showNormal();
}

} // namespace

FenetreAPlacer principaleAPlacer()
{
    const QSize layout = Form1::zoneClient().size();
    // Asks for the layout's size, and accepts down to that size capped at what an 800 x 600 screen
    // leaves inside the frame.
    return {layout, layout.boundedTo(QSize(800, 600).shrunkBy(CADRE_FENETRE)), false, 1};
}

FenetreAPlacer chronogrammeAPlacer(const QWidget *chronogramme, const QSize &voulue)
{
    const QSize minimum = chronogramme->minimumSizeHint().expandedTo(chronogramme->minimumSize());
    // The requested size is raised to at least the widget's minimum, so it is never smaller than
    // the accepted size; the diagram is given weight 10.
    return {voulue.expandedTo(minimum), minimum, false, 10};
}

void placerSansCouvrirLesVues(QWidget *fenetre, const QSize &voulue)
{
    QWidget *principale = fenetreNommee(QStringLiteral("Form1"));
    QWidget *banc = fenetreNommee(QStringLiteral("BancSimule"));
    std::vector<ZoneOccupee> occupees;
    // The window being placed is never its own obstacle.
    if (ouverte(principale) && principale != fenetre)
        occupees.push_back({principale->geometry(), principaleAPlacer().poids});
    // A minimised bench view takes no room.
    if (ouverte(banc) && !banc->isMinimized() && banc != fenetre)
        occupees.push_back({banc->geometry(), BancSimule::aPlacer().poids});
    const QSize minimum = fenetre->minimumSizeHint().expandedTo(fenetre->minimumSize());
    // The main window's screen is used when the main window exists, even if it is hidden.
    const QRect zone = placerAuMieux(ecranDe(principale ? principale : fenetre), occupees,
                                     {voulue.expandedTo(minimum), minimum, false, 1}, cadreDe({principale, banc}));
    // When no zone is found, the window keeps the position the toolkit gives it.
    if (zone.isValid())
        placerZoneClient(fenetre, zone);
}

void disposerLesFenetres(QWidget *principale, QWidget *banc, QWidget *chronogramme)
{
    std::vector<QWidget *> fenetres;
    std::vector<FenetreAPlacer> aPlacer;
    if (ouverte(principale)) {
        fenetres.push_back(principale);
        aPlacer.push_back(principaleAPlacer());
    }
    if (ouverte(banc)) {
        fenetres.push_back(banc);
        aPlacer.push_back(BancSimule::aPlacer());
    }
    if (ouverte(chronogramme)) {
        fenetres.push_back(chronogramme);
        aPlacer.push_back(chronogrammeAPlacer(chronogramme, QSize(900, 560)));
    }
    if (fenetres.empty())
        return;
    // The zones come back in the order of `aPlacer`, which is also the order of `fenetres`, and
    // they are laid out on the screen of the first open window.
    const std::vector<QRect> zones = disposer(ecranDe(fenetres.front()), aPlacer,
                                              cadreDe({principale, banc, chronogramme}));
    for (std::size_t i = 0; i < fenetres.size(); ++i) {
        // The window is brought back to its normal state before it is placed, so a minimised bench
        // view returns and a maximised window takes its zone.
        montrerSansActiver(fenetres[i]);
        placerZoneClient(fenetres[i], zones[i]);
    }
}

} // namespace moteur
