/*
 * Builds the guide window: a row of five buttons above a NavigateurGuide, which loads pages
 * through texteGuide and "image:" pictures through imageGuide. The browser opens no link by
 * itself: anchorClicked goes to suivreLien, which runs "action:" links unless a run is in progress
 * and otherwise follows only addresses that yield a guide page. The sourceChanged handler keeps
 * "Page suivante" and the page's accessible description in step with the current file. Saving the
 * worksheet goes through demanderFichierFiche, then confirmerRemplacement, then enregistrerFiche.
 * Printing loads the "impression" module only when asked.
 */
#include "fenetres/guide/guide.h"

#include "fenetres/commande/pilote_execution.h"
#include "fenetres/commun.h"
#include "fenetres/guide/module_impression.h"
#include "images/fiche_tp.h"
#include "images/images.h"
#include "images/images_guide.h"
#include "modele/registre_executions.h"
#include "texte/enregistrement.h"
#include "texte/modules.h"
#include "texte/pages_guide.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>

namespace moteur {

namespace {

// The layout, in twips: a row of buttons over the page, which takes the
// rest of the window.
constexpr int MARGE = 120;
constexpr int HAUT_BOUTON = 372;
constexpr int LARGEUR_CLIENT = 10200; // the bench view's picture without scrolling
constexpr int HAUTEUR_CLIENT = 9600;
// The page starts one margin below the button row: 120 + 372 + 120 = 612 twips from the top.
constexpr int HAUT_PAGE = MARGE + HAUT_BOUTON + MARGE;

// A button's object name, caption, left edge and width in twips; every button shares the top MARGE
// and the height HAUT_BOUTON.
struct PlaceBouton
{
    const char *nom;
    const char *texte;
    int gauche, largeur;
};
// The order matters: the constructor maps indices 0 to 4 onto sommaire_, retour_, suivante_,
// fiche_ and aPropos_, and the tab order follows it. Each left edge is the previous left plus its
// width plus 120, e.g. 120 + 1212 + 120 = 1452, then 1452 + 1212 + 120 = 2784.
constexpr std::array<PlaceBouton, 5> BOUTONS{{
    {"sommaire", "Sommaire", 120, 1212},
    {"retour", "◀ Retour", 1452, 1212},
    {"suivante", "Page suivante ▶", 2784, 1692},
    {"fiche", "Fiche de TP", 4596, 1452},
    {"aPropos", "À propos", 6168, 1212},
}};

const QString FICHIER_SOMMAIRE = QStringLiteral("sommaire.html");

// A run holds the program: a link may be read, not acted on.
bool executionEnCours()
{
    // Only the latest run counts, and no run recorded means none is in progress.
    const ExecutionJournal *e = registreExecutions().derniere();
    return e && e->fin == ExecutionJournal::EN_COURS;
}

} // namespace

QVariant NavigateurGuide::loadResource(int type, const QUrl &nom)
{
    // An empty page text becomes a null QVariant, so the browser treats the page as not found;
    // other types and schemes fall through to the null QVariant too.
    if (type == QTextDocument::HtmlResource) {
        const QString page = texteGuide(nom);
        return page.isEmpty() ? QVariant() : QVariant(page);
    }
    // Only "image:" URLs are painted, and the URL's path names the picture, e.g. "image:schema"
    // gives "schema".
    if (type == QTextDocument::ImageResource && nom.scheme() == QLatin1String("image")) {
        // Painted at the screen's ratio: sharp, at its logical size in the page.
        const QImage image = imageGuide(nom.path(), devicePixelRatioF());
        return image.isNull() ? QVariant() : QVariant(image);
    }
    return QVariant();
}

Guide::Guide(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Guide"));
    setWindowTitle(QString::fromUtf8(TITRE));
    setWindowIcon(iconeFenetre());
    appliquerApparenceFenetre(this);
    resize(tailleClient());

    std::array<QPushButton *, BOUTONS.size()> boutons{};
    for (std::size_t i = 0; i < BOUTONS.size(); ++i) {
        const PlaceBouton &b = BOUTONS[i];
        boutons[i] = creerBouton(this, QString::fromLatin1(b.nom), QString::fromUtf8(b.texte),
                                 rectTwips(b.gauche, MARGE, b.largeur, HAUT_BOUTON));
    }
    sommaire_ = boutons[0];
    retour_ = boutons[1];
    suivante_ = boutons[2];
    fiche_ = boutons[3];
    aPropos_ = boutons[4];

    navigateur_ = new NavigateurGuide(this);
    navigateur_->setObjectName(QStringLiteral("page"));
    // With link opening off, every click reaches suivreLien, which filters actions and addresses
    // outside the guide.
    navigateur_->setOpenLinks(false);
    navigateur_->setAccessibleName(QStringLiteral("Page du guide"));
    // Plain white paper, whatever the desktop's theme.
    QPalette p = paletteProgramme();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Link, QColor(0, 0, 192));
    p.setColor(QPalette::LinkVisited, QColor(96, 0, 128));
    navigateur_->setPalette(p);
    navigateur_->setFont(police(QStringLiteral("MS Sans Serif"), 10));
    navigateur_->document()->setDefaultFont(navigateur_->font());
    // Read during a run: scrolled by the wheel and the scroll bar.
    PiloteExecution::laisserPasserPendantExecution(navigateur_);

    connect(navigateur_, &QTextBrowser::anchorClicked, this, &Guide::suivreLien);
    // Retour follows the browser's history: it is enabled only while backward() has a page to go
    // to.
    connect(navigateur_, &QTextBrowser::backwardAvailable, retour_, &QWidget::setEnabled);
    // Only the file name is compared, so the directory part of the URL is ignored. Suivante is
    // disabled on the last page of pagesGuide(), and a page missing from pagesGuide() gets an
    // empty description.
    connect(navigateur_, &QTextBrowser::sourceChanged, this, [this](const QUrl &page) {
        const QString fichier = QFileInfo(page.path()).fileName();
        suivante_->setEnabled(fichier != pagesGuide().constLast().fichier);
        const auto titre = std::find_if(pagesGuide().cbegin(), pagesGuide().cend(),
                                        [&](const PageGuide &pg) { return pg.fichier == fichier; });
        navigateur_->setAccessibleDescription(titre != pagesGuide().cend() ? titre->titre : QString());
    });
    connect(sommaire_, &QPushButton::clicked, this, [this] { navigateur_->setSource(adressePage(FICHIER_SOMMAIRE)); });
    connect(retour_, &QPushButton::clicked, navigateur_, &QTextBrowser::backward);
    connect(suivante_, &QPushButton::clicked, this, &Guide::pageSuivante);
    connect(fiche_, &QPushButton::clicked, this,
            [this] { navigateur_->setSource(adressePage(QStringLiteral("fiche.html"))); });
    connect(aPropos_, &QPushButton::clicked, this,
            [this] { navigateur_->setSource(adressePage(QStringLiteral("a-propos.html"))); });
    // The first page leaves no history yet, so Retour starts disabled.
    retour_->setEnabled(false);

    // Tab order: the page first, then the buttons from left to right.
    QList<QWidget *> ordre{navigateur_};
    for (QPushButton *b : boutons)
        ordre << b;
    for (int i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);
    fixerApparenceControles(this);
    // The first page is loaded only after the sourceChanged connection, so the handler already
    // sets Suivante and the description for the summary.
    navigateur_->setSource(adressePage(FICHIER_SOMMAIRE));
}

QSize Guide::tailleClient()
{
    // The client size is converted from twips, 10200 by 9600, through pixels().
    return QSize(pixels(LARGEUR_CLIENT), pixels(HAUTEUR_CLIENT));
}

void Guide::resizeEvent(QResizeEvent *evenement)
{
    const int m = pixels(MARGE);
    // The browser fills the area below the button row with a margin on three sides; std::max(0, …)
    // keeps the size from going negative when the window is smaller than the margins and the row.
    navigateur_->setGeometry(m, pixels(HAUT_PAGE), std::max(0, width() - 2 * m),
                             std::max(0, height() - pixels(HAUT_PAGE) - m));
    QWidget::resizeEvent(evenement);
}

void Guide::afficherPage(const QString &fichier)
{
    if (!fichier.isEmpty())
        navigateur_->setSource(adressePage(fichier));
    ramenerAuPremierPlan(this);
}

void Guide::pageSuivante()
{
    // Looks up the current file in pagesGuide() and goes to the next entry. The loop stops before
    // the last entry, so the last page or an unlisted page leads back to the summary.
    const QString fichier = QFileInfo(pageCourante().path()).fileName();
    const QList<PageGuide> &pages = pagesGuide();
    for (int i = 0; i + 1 < pages.size(); ++i) {
        if (pages[i].fichier == fichier) {
            navigateur_->setSource(adressePage(pages[i + 1].fichier));
            return;
        }
    }
    navigateur_->setSource(adressePage(FICHIER_SOMMAIRE));
}

void Guide::suivreLien(const QUrl &lien)
{
    // The link is parsed before the scheme test, but the result is used only for "action:" links.
    const ActionGuide action = actionGuide(lien);
    if (lien.scheme() == QLatin1String("action")) {
        // During a run an action is dropped silently, with no message.
        if (executionEnCours())
            return;
        // For the worksheet actions the argument "corrigee" selects the corrected version; for
        // Remplir the argument is the mode key, passed on unchanged.
        const bool corrigee = action.argument == QLatin1String("corrigee");
        switch (action.genre) {
        case ActionGuide::Remplir:
            emit remplirDemande(action.argument);
            break;
        case ActionGuide::FichePdf:
            sauverFiche(corrigee);
            break;
        case ActionGuide::FicheImprimer:
            imprimerFiche(corrigee);
            break;
        case ActionGuide::Aucune:
            break;
        }
        return;
    }
    // Only the guide's own pages: nothing leaves the program.
    const QUrl adresse = navigateur_->source().resolved(lien);
    if (!texteGuide(adresse).isEmpty())
        navigateur_->setSource(adresse);
}

QString Guide::demanderFichierFiche(bool corrigee)
{
    QFileDialog dialogue(this, QStringLiteral("Enregistrer la fiche de TP"));
    dialogue.setObjectName(QStringLiteral("dialogueFiche"));
    appliquerApparenceFenetre(&dialogue);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    // The overwrite question is left to sauverFiche, which asks through confirmerRemplacement.
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);
    dialogue.setNameFilter(QStringLiteral("Document PDF (*.pdf)"));
    dialogue.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialogue.selectFile(corrigee ? QStringLiteral("fiche-tp-moteur-pas-a-pas-corrige.pdf")
                                 : QStringLiteral("fiche-tp-moteur-pas-a-pas.pdf"));
    fixerApparenceControles(&dialogue);
    // A cancelled dialog, or one with no file chosen, returns an empty string, and sauverFiche
    // takes that as a stop.
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return QString();
    QString chemin = dialogue.selectedFiles().constFirst();
    // The extension is compared without regard to case: "fiche" becomes "fiche.pdf", "fiche.PDF"
    // stays as it is, and "fiche.txt" becomes "fiche.txt.pdf".
    if (QFileInfo(chemin).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        chemin += QStringLiteral(".pdf");
    return chemin;
}

bool Guide::confirmerRemplacement(const QString &chemin)
{
    return confirmerRemplacementFichier(this, QStringLiteral("Fiche de TP"), chemin);
}

void Guide::signalerErreur(const QString &message)
{
    boiteMessage(this, QMessageBox::Warning, QStringLiteral("Fiche de TP"), message);
}

void Guide::sauverFiche(bool corrigee)
{
    const QString chemin = demanderFichierFiche(corrigee);
    if (chemin.isEmpty())
        return;
    // The replacement question is asked only for an existing file; if the user refuses, nothing is
    // written and no message is shown.
    if (QFileInfo::exists(chemin) && !confirmerRemplacement(chemin))
        return;
    enregistrerFiche(corrigee, chemin);
}

bool Guide::enregistrerFiche(bool corrigee, const QString &chemin)
{
    // There are three steps in order: the destination is checked, the PDF is built, then the file
    // is written. The first failure is reported once through signalerErreur, and the later steps
    // are skipped.
    QString erreur;
    if (!destinationPossible(chemin, &erreur)) {
        signalerErreur(erreur);
        return false;
    }
    const QByteArray pdf = pdfFicheTP(corrigee);
    if (pdf.isEmpty()) {
        signalerErreur(messageEchecEnregistrement(chemin, QStringLiteral("le document PDF n'a pas pu être fait")));
        return false;
    }
    if (!enregistrerFichier(chemin, pdf, &erreur)) {
        signalerErreur(erreur);
        return false;
    }
    return true;
}

void Guide::imprimerFiche(bool corrigee)
{
    QString raison;
    // chargerModule returns the module's table as a bare pointer, or null with the reason filled
    // in.
    const auto *impression = static_cast<const ModuleImpression *>(
        chargerModule(QStringLiteral("impression"), &raison));
    if (!impression) {
        signalerErreur(QStringLiteral("La fiche de TP ne peut pas être imprimée : %1.").arg(raison));
        return;
    }
    const auto resultat = impression->imprimer(
        this, corrigee ? QStringLiteral("Fiche de TP (corrigé)") : QStringLiteral("Fiche de TP"),
        QStringLiteral("Imprimer la fiche de TP"),
        [](QDialog &dialogue) {
            // The print dialog gets the same appearance as the program's other windows.
            appliquerApparenceFenetre(&dialogue);
            fixerApparenceControles(&dialogue);
        },
        [corrigee](QPainter &p, QPagedPaintDevice &page) { peindreFicheTP(p, page, corrigee); });
    // Only a printer that refuses to begin is reported; a cancel or a finished job needs no
    // message.
    if (resultat == ModuleImpression::Resultat::EchecDebut)
        signalerErreur(QStringLiteral("L'impression de la fiche de TP n'a pas pu commencer : vérifiez l'imprimante."));
}

} // namespace moteur
