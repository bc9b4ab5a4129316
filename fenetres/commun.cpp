#include "fenetres/commun.h"

#include "images/images.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#ifdef MOTEUR_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace moteur {

ChargementPolices::ChargementPolices()
{
#ifdef MOTEUR_FONTCONFIG
    // What the toolkit's font database calls first. Without a thread, the
    // toolkit loads it when the first font is asked for, as before.
    try {
        fil_ = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
    }
#endif
}

ChargementPolices::~ChargementPolices()
{
    attendre();
}

void ChargementPolices::attendre()
{
    if (fil_.joinable())
        fil_.join();
}

void colorerFond(QWidget *widget, const QColor &fond, bool opaque)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, fond);
    p.setColor(QPalette::Button, fond);
    p.setColor(QPalette::Base, fond);
    widget->setPalette(p);
    widget->setAutoFillBackground(opaque);
}

void colorerTexte(QWidget *widget, const QColor &texte)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, texte);
    p.setColor(QPalette::ButtonText, texte);
    p.setColor(QPalette::Text, texte);
    widget->setPalette(p);
}

void placerZoneClient(QWidget *fenetre, const QRect &zone)
{
    // setGeometry() places the client area; move() would place the frame.
    fenetre->setGeometry(zone);
}


void BoutonPoussoir::keyPressEvent(QKeyEvent *evenement)
{
    // The keypad's Enter comes with the keypad modifier.
    if ((evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter)
        && (evenement->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(evenement);
}

void ramenerAuPremierPlan(QWidget *fenetre)
{
    if (fenetre->isMinimized())
        fenetre->setWindowState(fenetre->windowState() & ~Qt::WindowMinimized);
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
}

namespace {

// Watches a window's first paint, then hands `suite` to the event queue: it
// runs once the paint, which draws the children and flushes the frame too,
// is over.
class GuetPremiereImage : public QObject
{
public:
    GuetPremiereImage(QWidget *fenetre, QObject *contexte, std::function<void()> suite)
        : QObject(fenetre), contexte_(contexte), suite_(std::move(suite))
    {
        fenetre->installEventFilter(this);
        // A window that is never exposed would otherwise hold it back for good.
        QTimer::singleShot(1000, this, &GuetPremiereImage::lancer);
    }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (objet == parent() && evenement->type() == QEvent::Paint)
            lancer();
        return false;
    }

private:
    void lancer()
    {
        if (lance_)
            return;
        lance_ = true;
        parent()->removeEventFilter(this);
        if (contexte_)
            QMetaObject::invokeMethod(contexte_.data(), std::move(suite_), Qt::QueuedConnection);
        deleteLater();
    }

    QPointer<QObject> contexte_;
    std::function<void()> suite_;
    bool lance_ = false;
};

} // namespace

void apresPremiereImage(QWidget *fenetre, QObject *contexte, std::function<void()> suite)
{
    new GuetPremiereImage(fenetre, contexte, std::move(suite));
}

QString nomIndice(const char *nom, int indice)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(nom)).arg(indice);
}

QString EtiquetteGardee::signature() const
{
    // The colours as the label paints its text (the option's colour group)
    // and its ground: its own, or its parent's where it lets that show.
    QStyleOption option;
    option.initFrom(this);
    QColor fond;
    if (autoFillBackground())
        fond = palette().color(backgroundRole());
    else if (parentWidget() && parentWidget()->autoFillBackground())
        fond = parentWidget()->palette().color(parentWidget()->backgroundRole());
    if (!fond.isValid() || textFormat() != Qt::PlainText)
        return QString();
    const QStringList parties = {
        text(),
        font().toString(),
        option.palette.color(foregroundRole()).name(QColor::HexArgb),
        fond.name(QColor::HexArgb),
        QStringLiteral("%1x%2").arg(width()).arg(height()),
        QString::number(int(alignment()), 16),
        QStringLiteral("%1,%2,%3,%4,%5")
            .arg(frameStyle())
            .arg(lineWidth())
            .arg(midLineWidth())
            .arg(margin())
            .arg(indent()),
        QStringLiteral("%1,%2,%3").arg(int(wordWrap())).arg(int(isEnabled())).arg(int(layoutDirection())),
        style()->name(),
    };
    return parties.join(QLatin1Char('|'));
}

bool EtiquetteGardee::pixelsGardes() const
{
    return devicePixelRatioF() == 1.0 && !imageEtiquetteGardee(signature(), nullptr).isNull();
}

void EtiquetteGardee::paintEvent(QPaintEvent *evenement)
{
    QPoint position;
    const QImage texte = devicePixelRatioF() == 1.0 ? imageEtiquetteGardee(signature(), &position) : QImage();
    if (texte.isNull()) {
        QLabel::paintEvent(evenement);
        return;
    }
    // The frame as a label draws it, then the text's pixels over it.
    QFrame::paintEvent(evenement);
    QPainter p(this);
    p.drawImage(position, texte);
}

QLabel *creerEtiquette(QWidget *parent, const QString &nom, const QString &texte, const QRect &zone, const QFont &f,
                       Qt::Alignment alignement)
{
    auto *l = new EtiquetteGardee(texte, parent);
    l->setObjectName(nom);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(zone);
    l->setFont(f);
    l->setAlignment(alignement | Qt::AlignTop);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

QPushButton *creerBouton(QWidget *parent, const QString &nom, const QString &texte, const QRect &zone)
{
    auto *b = new BoutonPoussoir(texte, parent);
    b->setObjectName(nom);
    b->setGeometry(zone);
    b->setAutoDefault(false);
    return b;
}

void appliquerApparence()
{
    installerSubstitutionsPolices();
    // The plain bevelled look the windows were laid out with.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QApplication::setFont(police(QStringLiteral("MS Sans Serif"), 8.25));
}

QPalette paletteProgramme()
{
    const QPalette modele = QApplication::style()->standardPalette();
    QPalette p;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto groupe = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            if (role != QPalette::NoRole)
                p.setBrush(groupe, role, modele.brush(groupe, role));
        }
    }
    return p;
}

void appliquerApparenceFenetre(QWidget *fenetre)
{
    fenetre->setPalette(paletteProgramme());
    fenetre->setFont(police(QStringLiteral("MS Sans Serif"), 8.25));
}

void fixerApparenceControles(QWidget *fenetre)
{
    // Parents come before their children in the list.
    for (QWidget *w : fenetre->findChildren<QWidget *>()) {
        QWidget *parent = w->parentWidget();
        if (w->isWindow() || !parent)
            continue;
        if (!w->testAttribute(Qt::WA_SetFont))
            w->setFont(parent->font());
        if (!w->testAttribute(Qt::WA_SetPalette))
            w->setPalette(parent->palette());
    }
}

BoiteMessage::BoiteMessage(Icon icone, const QString &titre, const QString &texte, StandardButtons boutons,
                           QWidget *parent)
    : QMessageBox(icone, titre, texte, boutons, parent)
{
    appliquerApparenceFenetre(this);
}

void BoiteMessage::showEvent(QShowEvent *evenement)
{
    // Buttons may have been added since the construction.
    fixerApparenceControles(this);
    // The box sizes itself for its title in the theme's title font; the
    // window manager draws the title, so only the text decides here.
    const QString titre = windowTitle();
    setWindowTitle(QStringLiteral(" "));
    QMessageBox::showEvent(evenement);
    setWindowTitle(titre);
}

QMessageBox::StandardButton boiteMessage(QWidget *parent, QMessageBox::Icon icone, const QString &titre,
                                         const QString &texte, QMessageBox::StandardButtons boutons,
                                         QMessageBox::StandardButton parDefaut)
{
    BoiteMessage boite(icone, titre, texte, boutons, parent);
    if (parDefaut != QMessageBox::NoButton)
        boite.setDefaultButton(parDefaut);
    return QMessageBox::StandardButton(boite.exec());
}

bool confirmerRemplacementFichier(QWidget *parent, const QString &titre, const QString &chemin)
{
    return boiteMessage(parent, QMessageBox::Question, titre,
                        QStringLiteral("Le fichier « %1 » existe déjà. Voulez-vous le remplacer ?")
                            .arg(QFileInfo(chemin).fileName()),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace moteur
