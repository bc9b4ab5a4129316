#include "fenetres/dispositif/dispositif.h"

#include "fenetres/commun.h"
#include "images/images.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>

#include <functional>
#include <utility>

namespace moteur {

namespace {

// A picture at its natural size inside a 2-pixel sunken border, that
// reports a click: the left button pressed and released over it.
class ImageCliquable : public QLabel
{
public:
    ImageCliquable(const QImage &image, std::function<void()> clic, QWidget *parent)
        : QLabel(parent), clic_(std::move(clic))
    {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken); // 2 pixels, as WinPanel always is
        setPixmap(QPixmap::fromImage(image));
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void mousePressEvent(QMouseEvent *evenement) override
    {
        if (evenement->button() == Qt::LeftButton)
            appuye_ = true;
        evenement->accept();
    }

    void mouseReleaseEvent(QMouseEvent *evenement) override
    {
        evenement->accept();
        if (evenement->button() != Qt::LeftButton || !appuye_)
            return;
        appuye_ = false;
        if (rect().contains(evenement->position().toPoint()))
            clic_(); // may close the window: nothing of this object is used after it
    }

private:
    std::function<void()> clic_;
    bool appuye_ = false;
};

QLabel *etiquette(QWidget *parent, const QString &nom, const QString &texte, const QRect &zone, const QFont &f)
{
    QLabel *l = creerEtiquette(parent, nom, texte, zone, f, Qt::AlignHCenter);
    // Opaque, in the button face like the window, so no box shows.
    l->setBackgroundRole(QPalette::Button);
    l->setForegroundRole(QPalette::ButtonText);
    l->setAutoFillBackground(true);
    return l;
}

const QRect ZONE_CLIENT = rectTwips(2745, 1050, 4815, 5340);

} // namespace

Dispositif::Dispositif(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Dispositif"));
    setWindowTitle(QStringLiteral("Dispositif"));
    appliquerApparenceFenetre(this);
    // A tool window has no taskbar entry even without an owner; only the
    // title and the close box, no minimise or maximise.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Tool windows do not keep the program alive by default; this one must,
    // like any other window of the program.
    setAttribute(Qt::WA_QuitOnClose, true);
    setWindowIcon(QIcon());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedSize(ZONE_CLIENT.size());
    placerZoneClient(this, ZONE_CLIENT);
    construireControles();
}

Dispositif::~Dispositif() = default;

void Dispositif::construireControles()
{
    auto *controles = new QWidget(this);
    controles->setObjectName(QStringLiteral("controles"));
    controles->setGeometry(rect());

    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QColor bleu = rgb(0, 0, 255);
    const auto clic = [this] { Image_Click(); };

    // At the screen's pixel ratio: sharp on a scaled screen, same logical size.
    auto *image1 = new ImageCliquable(imageBanc(devicePixelRatioF()), clic, controles);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setAccessibleName(QStringLiteral("Photographie du banc de démonstration"));
    image1->setAccessibleDescription(QStringLiteral("Un clic ferme la fenêtre"));
    image1->setGeometry(rectTwips(480, 0, 3900, 2490));

    etiquette(controles, QStringLiteral("Label1"), QStringLiteral("Module TOUK4  KX40322"),
              rectTwips(840, 2520, 2895, 255), gras);
    etiquette(controles, QStringLiteral("Label2"), QStringLiteral("Module LUXIN4  KX40321"),
              rectTwips(840, 2880, 2895, 255), gras);
    colorerTexte(etiquette(controles, QStringLiteral("Label3"), QStringLiteral("Module DUOKAP  KX40320"),
                           rectTwips(960, 3240, 2895, 255), gras),
                 bleu);
    colorerTexte(etiquette(controles, QStringLiteral("Label4"), QStringLiteral("Module Moteur Pas à Pas  KX40318"),
                           rectTwips(840, 3720, 3015, 375), gras),
                 bleu);

    auto *image2 = new ImageCliquable(imageLogo(devicePixelRatioF()), clic, controles);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setAccessibleName(QStringLiteral("Logo BANC DIDACTIQUE"));
    image2->setAccessibleDescription(QStringLiteral("Un clic ferme la fenêtre"));
    image2->setGeometry(rectTwips(720, 4320, 3345, 705));

    etiquette(controles, QStringLiteral("Label5"), QString(), rectTwips(1800, 5040, 1215, 255),
              police(QStringLiteral("Comic Sans MS"), 8.25));

    controles->show();
    controles_ = controles;
}

void Dispositif::afficherFenetre()
{
    if (!isVisible() || !controles_) {
        // Built afresh from the layout, at the stored position wherever it was moved.
        delete anciensControles_.data();
        if (!controles_)
            construireControles();
        placerZoneClient(this, ZONE_CLIENT);
    }
    ramenerAuPremierPlan(this);
}

void Dispositif::Image_Click()
{
    close();
}

void Dispositif::closeEvent(QCloseEvent *evenement)
{
    evenement->accept();
    decharger();
}

void Dispositif::decharger()
{
    if (!controles_)
        return;
    controles_->hide();
    // Deferred: the click that closes the window is still being handled by
    // one of these controls.
    controles_->deleteLater();
    anciensControles_ = controles_;
    controles_ = nullptr;
}

} // namespace moteur
