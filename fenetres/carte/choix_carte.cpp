/*
 * A dialog lists the serial ports, with those having an Arduino identity first, and `chemin()`
 * maps the current row back to the device path of the port in `ports_`. `brancherCarte` builds a
 * back end from the factory and opens it through `OuvertureEnFond` on another thread. Meanwhile a
 * local event loop runs under an application-modal progress dialog. Once the board is open, the
 * back end is installed, `Form1` is restarted and the bench view's label is updated.
 * `relierChoixCarte` ties the bench's `carteDemandee` signal to this path, and the
 * running-sequence check is made both before the dialog opens and again in `brancherCarte`.
 */
#include "fenetres/carte/choix_carte.h"

#include "fenetres/banc/banc_simule.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"
#include "port_serie/dorsal_firmata.h"
#include "port_serie/ouverture_fond.h"
#include "texte/messages_port.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace moteur {

namespace {

// The lines belong to a run until it ends: no other port meanwhile.
bool refuserPendantUneExecution(Form1 &form1, const std::function<void(const QString &)> &signaler)
{
    if (!form1.commande() || !form1.commande()->executionEnCours())
        return false;
    signaler(QStringLiteral("Une séquence est en cours : attendez sa fin (ou arrêtez-la avec Échap) avant de "
                            "changer de port. Le port utilisé jusqu'ici le reste."));
    return true;
}

} // namespace

// `actualiser()` must run last, because it uses `liste_`, `vide_` and `connecter_`, and these have
// to exist by then.
ChoixCarte::ChoixCarte(Lister lister, QWidget *parent) : QDialog(parent), lister_(std::move(lister))
{
    setObjectName(QStringLiteral("ChoixCarte"));
    setWindowTitle(QStringLiteral("Utiliser une carte"));
    appliquerApparenceFenetre(this);
    auto *texte = new QLabel(QStringLiteral("Choisissez le port de la carte sous StandardFirmata. Les lignes D0 à D3 "
                                            "seront menées par ses broches ; ouvrir le port redémarre la carte."),
                             this);
    texte->setWordWrap(true);

    liste_ = new QTreeWidget(this);
    liste_->setObjectName(QStringLiteral("ports"));
    liste_->setRootIsDecorated(false);
    liste_->setHeaderLabels({QStringLiteral("Port"), QStringLiteral("Description"), QStringLiteral("Fabricant"),
                             QStringLiteral("Identité USB")});
    liste_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    liste_->setMinimumSize(520, 140);

    vide_ = new QLabel(QStringLiteral("Aucun port série n'est présent. Branchez la carte, puis cliquez sur "
                                      "« Actualiser »."),
                       this);
    vide_->setObjectName(QStringLiteral("aucunPort"));
    vide_->setWordWrap(true);

    auto *boutons = new QDialogButtonBox(this);
    connecter_ = boutons->addButton(QStringLiteral("Connecter"), QDialogButtonBox::AcceptRole);
    connecter_->setObjectName(QStringLiteral("connecter"));
    QPushButton *boutonActualiser = boutons->addButton(QStringLiteral("Actualiser"), QDialogButtonBox::ActionRole);
    boutonActualiser->setObjectName(QStringLiteral("actualiser"));
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(boutonActualiser, &QPushButton::clicked, this, &ChoixCarte::actualiser);
    connect(liste_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    // "Connecter" stays enabled only while a row is current, so accepting the dialog normally
    // leaves `chemin()` non-empty.
    connect(liste_, &QTreeWidget::currentItemChanged, this,
            [this] { connecter_->setEnabled(liste_->currentItem() != nullptr); });

    auto *disposition = new QVBoxLayout(this);
    disposition->addWidget(texte);
    disposition->addWidget(liste_);
    disposition->addWidget(vide_);
    disposition->addWidget(boutons);
    fixerApparenceControles(this);
    actualiser();
}

void ChoixCarte::actualiser()
{
    // With no lister the list is empty: the "Aucun port" label shows and "Connecter" is disabled.
    ports_ = lister_ ? lister_() : std::vector<PortSerie>{};
    // The partition is stable, so the lister's order is kept within both groups.
    std::stable_partition(ports_.begin(), ports_.end(), identiteArduino);
    liste_->clear();
    for (const PortSerie &p : ports_)
        new QTreeWidgetItem(liste_, {p.nom, p.description, p.fabricant, identiteUsb(p)});
    // Set even when null: the list then does not make its first row current
    // when it gets the focus.
    liste_->setCurrentItem(!ports_.empty() && identiteArduino(ports_.front()) ? liste_->topLevelItem(0) : nullptr);
    vide_->setVisible(ports_.empty());
    connecter_->setEnabled(liste_->currentItem() != nullptr);
}

std::string ChoixCarte::chemin() const
{
    // The rows are built in the same order as `ports_`, so a row index is also a `ports_` index.
    // With no current item the index is -1 and the result is "".
    const int ligne = liste_->indexOfTopLevelItem(liste_->currentItem());
    return ligne >= 0 && std::size_t(ligne) < ports_.size() ? ports_[std::size_t(ligne)].chemin : std::string();
}

bool brancherCarte(Form1 &form1, BancSimule &banc, const FabriqueCarteInterruptible &fabrique,
                   const std::function<void(const QString &)> &signaler)
{
    if (refuserPendantUneExecution(form1, signaler))
        return false;
    // The same interruption goes to the back end made by the factory and to the opening, so
    // `interrompre()` can reach an opening that is still under way.
    auto interruption = std::make_shared<Interruption>();
    std::unique_ptr<DorsalPort> carte = fabrique(interruption);
    const QString nom = QString::fromStdString(carte->nom());
    bool ouvert = false;
    {
        // The board restarts and answers within a few seconds; the windows
        // go on meanwhile, a run cannot start under the modal dialog.
        DorsalPort *aOuvrir = carte.get();
        // `ouvert` is written by the opening thread and read here only after the opening has
        // finished or been waited for.
        OuvertureEnFond ouverture([aOuvrir, &ouvert] { ouvert = aOuvrir->ouvrir(); }, interruption);
        // A range of 0 to 0 shows a busy indicator, because the opening reports no progress.
        QProgressDialog progression(QStringLiteral("Ouverture de la carte sur %1…\nElle redémarre et répond en "
                                                   "quelques secondes.")
                                        .arg(nom),
                                    QStringLiteral("Annuler"), 0, 0, &banc);
        progression.setObjectName(QStringLiteral("ouvertureCarte"));
        progression.setWindowTitle(QStringLiteral("Utiliser une carte"));
        progression.setWindowModality(Qt::ApplicationModal);
        // A minimum duration of 0 shows the dialog at once instead of after Qt's default delay.
        progression.setMinimumDuration(0);
        appliquerApparenceFenetre(&progression);
        fixerApparenceControles(&progression);
        QEventLoop boucle;
        QObject::connect(&ouverture, &OuvertureEnFond::terminee, &boucle, &QEventLoop::quit);
        QObject::connect(&progression, &QProgressDialog::canceled, &boucle, &QEventLoop::quit);
        progression.show();
        // The opening may have ended before the signal was connected, and then `quit` would never
        // come and `exec()` would block.
        if (!ouverture.finie())
            boucle.exec();
        if (progression.wasCanceled() || !ouverture.finie()) {
            // Annuler, or the program ends: the board is let go, nothing
            // written, and the current back end stays.
            ouverture.interrompre();
            // This waits until the thread's lambda no longer touches `carte` or `ouvert`, since
            // both go out of scope on return.
            ouverture.attendreFin();
            return false;
        }
    }
    if (!ouvert) {
        signaler(messageEchecCarte(nom, carte->erreur(), QString::fromStdString(carte->errorString()), true));
        return false;
    }
    QString texte = QStringLiteral("Lignes menées par la carte %1").arg(nom);
    // Only a Firmata back end reports its firmware and pins. Any other back end is named alone.
    if (const auto *firmata = dynamic_cast<const DorsalFirmata *>(carte.get()))
        texte = QStringLiteral("Lignes menées par la carte sur\n%2 (%1),\nbroches %3")
                    .arg(QString::fromStdString(firmata->micrologiciel()), nom,
                         QString::fromStdString(texteBroches(firmata->broches())));
    // The previous back end is released without a write.
    installerDorsal(std::move(carte));
    form1.recommencer();
    banc.indiquerCarte(texte);
    return true;
}

void relierChoixCarte(Form1 &form1, BancSimule &banc, const Broches &broches)
{
    // `broches` is copied because the connection outlives this call. `form1` and `banc` are held
    // by reference, so they must outlive the connection.
    QObject::connect(&banc, &BancSimule::carteDemandee, &banc, [&form1, &banc, broches] {
        const auto signaler = [&banc](const QString &message) {
            boiteMessage(&banc, QMessageBox::Warning, QStringLiteral("Utiliser une carte"), message);
        };
        if (refuserPendantUneExecution(form1, signaler))
            return;
        ChoixCarte choix(portsSerie, &banc);
        // A run may have started while the list was shown: checked again.
        if (choix.exec() != QDialog::Accepted || choix.chemin().empty())
            return;
        brancherCarte(
            form1, banc,
            [chemin = choix.chemin(), broches](const std::shared_ptr<const Interruption> &interruption) {
                return std::make_unique<DorsalFirmata>(chemin, broches, DelaisCarte{}, interruption);
            },
            signaler);
    });
}

} // namespace moteur
