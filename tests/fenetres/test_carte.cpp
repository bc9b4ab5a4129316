// A board taken from the bench view, against the fake board: what start-up
// does is done again, a failure leaves the simulated register in use, a run
// keeps its port, and a board pulled out during a run stops the run only.
#include "commun/fausse_carte.h"
#include "fenetres/banc/banc_simule.h"
#include "fenetres/carte/choix_carte.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/defaut_port.h"
#include "fenetres/form1/form1.h"
#include "port/journal.h"
#include "port/registre_simule.h"
#include "port_serie/dorsal_firmata.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace moteur;
using namespace std::chrono_literals;

namespace {

DelaisCarte delaisCourts()
{
    DelaisCarte d;
    d.demandeVersion = 300ms;
    d.ouverture = 2000ms;
    return d;
}

QByteArray enOctets(const std::vector<std::uint8_t> &o)
{
    return QByteArray(reinterpret_cast<const char *>(o.data()), qsizetype(o.size()));
}

// The opening's bytes (capability query, four pin modes), then start-up's 0.
const QByteArray OUVERTURE_PUIS_ZERO("\xF0\x6B\xF7\xF4\x08\x01\xF4\x09\x01\xF4\x0A\x01\xF4\x0B\x01\x91\x00\x00", 18);

// The main window and the bench view over the simulated register, as a
// start without a port leaves them, with the fault messages listened to.
struct Montage
{
    Montage()
    {
        auto r = std::make_unique<RegistreSimule>();
        registre = r.get();
        installerDorsal(std::move(r));
        signaleur.installer();
        form1 = std::make_unique<Form1>();
        banc = std::make_unique<BancSimule>(journalEcritures());
    }
    ~Montage()
    {
        if (Commande *c = form1->commande(); c && c->executionEnCours()) {
            QSignalSpy fin(c, &Commande::executionTerminee);
            c->arreterExecution();
            fin.wait(10000);
        }
        installerDorsal(nullptr);
    }

    QPushButton *bouton(const QString &nom) const { return form1->findChild<QPushButton *>(nom); }
    QString boite(int n) const { return form1->findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(n))->text(); }
    bool brancher(const FausseCarte &carte, DelaisCarte delais = delaisCourts())
    {
        return brancherCarte(
            *form1, *banc,
            [&carte, delais](const std::shared_ptr<const Interruption> &interruption) {
                return std::make_unique<DorsalFirmata>(carte.chemin(), BROCHES_PAR_DEFAUT, delais, interruption);
            },
            [this](const QString &m) { messages << m; });
    }
    // A run of `pas` with `delai` ms and many cycles, started.
    Commande *lancer(const QStringList &pas, const QString &delai)
    {
        bouton(QStringLiteral("Command1"))->click();
        Commande *c = form1->commande();
        for (int n = 0; n < pas.size(); ++n)
            c->findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(n))->setText(pas[n]);
        c->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(delai);
        c->findChild<QLineEdit *>(QStringLiteral("Text3"))->setText(QStringLiteral("1000000"));
        c->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        return c;
    }

    RegistreSimule *registre = nullptr;
    SignaleurDefauts signaleur;
    QSignalSpy defauts{&signaleur, &SignaleurDefauts::defautSignale};
    std::unique_ptr<Form1> form1;
    std::unique_ptr<BancSimule> banc;
    QStringList messages;
};

} // namespace

class TestCarte : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { appliquerApparence(); }
    void cleanup() { definirGestionnaireDefaut({}); }
    void brancherFaitCeQueFaitLeDemarrage();
    void echecLaisseLeRegistreSimule();
    void ouvertureAnnulee();
    void refuseePendantUneExecution();
    void debrancheePendantUneSequence();
    void listeDesPorts();
    void sansCarteIdentifieeRienNEstChoisi();
};

void TestCarte::brancherFaitCeQueFaitLeDemarrage()
{
    Montage m;
    m.bouton(QStringLiteral("D0"))->click();
    m.bouton(QStringLiteral("D3"))->click();
    QCOMPARE(m.registre->valeur(), std::uint8_t(0x09));
    QVERIFY(!m.form1->findChild<QLabel *>(QStringLiteral("Image1"))->isVisibleTo(m.form1.get()));

    FausseCarte carte;
    QVERIFY(m.brancher(carte));
    QVERIFY(m.messages.isEmpty());
    QVERIFY(carte.attendre(std::size_t(OUVERTURE_PUIS_ZERO.size())));
    QCOMPARE(enOctets(carte.recus()).toHex(' '), OUVERTURE_PUIS_ZERO.toHex(' '));
    for (int n = 0; n < 4; ++n) {
        QCOMPARE(m.bouton(QStringLiteral("D%1").arg(n))->text(), QStringLiteral("0"));
        QCOMPARE(m.boite(n), QStringLiteral("0"));
    }
    QVERIFY(m.form1->findChild<QLabel *>(QStringLiteral("Image1"))->isVisibleTo(m.form1.get()));
    const QString texte = m.banc->findChild<QLabel *>(QStringLiteral("carte"))->text();
    QVERIFY2(texte.contains(QString::fromStdString(carte.chemin())), qPrintable(texte));
    QVERIFY2(texte.contains(QStringLiteral("StandardFirmata")), qPrintable(texte));

    // The toggles now drive the board's pins.
    carte.oublier();
    m.bouton(QStringLiteral("D3"))->click();
    QVERIFY(carte.attendre(3));
    QCOMPARE(enOctets(carte.recus()).toHex(' '), QByteArray("91 08 00"));
    QCOMPARE(m.defauts.count(), 0);
}

void TestCarte::echecLaisseLeRegistreSimule()
{
    Montage m;
    m.bouton(QStringLiteral("D1"))->click();
    FausseCarte::Comportement muette;
    muette.annonceAuDemarrage = false;
    muette.repondVersion = false;
    FausseCarte carte(muette);

    QVERIFY(!m.brancher(carte));
    QCOMPARE(m.messages.size(), 1);
    const QString message = m.messages.first();
    QVERIFY2(message.contains(QString::fromStdString(carte.chemin())), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("aucune réponse Firmata")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("StandardFirmata")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("registre simulé reste utilisé")), qPrintable(message));
    // Still the simulated register, and the window as it was.
    QCOMPARE(m.bouton(QStringLiteral("D1"))->text(), QStringLiteral("1"));
    m.bouton(QStringLiteral("D2"))->click();
    QCOMPARE(m.registre->valeur(), std::uint8_t(0x06));
    QCOMPARE(m.banc->findChild<QLabel *>(QStringLiteral("carte"))->text(), QString());
    // Asked for its version once, nothing else.
    QCOMPARE(enOctets(carte.recus()).toHex(' '), QByteArray("f9"));
}

// The board opens off the interface thread, behind a progress dialog: its
// "Annuler" lets the board go with nothing written, and the simulated
// register stays, as the windows left it.
void TestCarte::ouvertureAnnulee()
{
    Montage m;
    m.bouton(QStringLiteral("D1"))->click();
    FausseCarte::Comportement muette;
    muette.annonceAuDemarrage = false;
    muette.repondVersion = false;
    FausseCarte carte(muette);
    DelaisCarte lents;
    lents.demandeVersion = 30s; // not even asked for its version while the dialog is up
    lents.ouverture = 60s;

    // Found and cancelled from the event loop that runs during the opening.
    bool vue = false;
    QTimer annuleur;
    QObject::connect(&annuleur, &QTimer::timeout, [&] {
        auto *progression = m.banc->findChild<QProgressDialog *>(QStringLiteral("ouvertureCarte"));
        if (!progression || !progression->isVisible())
            return;
        vue = true;
        QVERIFY(progression->labelText().contains(QString::fromStdString(carte.chemin())));
        progression->findChild<QPushButton *>()->click();
    });
    annuleur.start(10);
    QVERIFY(!m.brancher(carte, lents));
    annuleur.stop();

    QVERIFY(vue);
    QVERIFY(m.messages.isEmpty());
    QCOMPARE(m.registre->valeur(), std::uint8_t(0x02));
    QCOMPARE(m.bouton(QStringLiteral("D1"))->text(), QStringLiteral("1"));
    m.bouton(QStringLiteral("D2"))->click();
    QCOMPARE(m.registre->valeur(), std::uint8_t(0x06));
    QCOMPARE(m.banc->findChild<QLabel *>(QStringLiteral("carte"))->text(), QString());
    QVERIFY(!carte.attendre(1, 200ms));
    QCOMPARE(m.defauts.count(), 0);
}

void TestCarte::refuseePendantUneExecution()
{
    Montage m;
    Commande *c = m.lancer({"2", "4", "3", "12"}, QStringLiteral("5"));
    QVERIFY(c->executionEnCours());
    FausseCarte carte;
    QVERIFY(!m.brancher(carte));
    QCOMPARE(m.messages.size(), 1);
    QVERIFY2(m.messages.first().contains(QStringLiteral("séquence est en cours")), qPrintable(m.messages.first()));
    QVERIFY(c->executionEnCours());
    // The board was not even opened.
    QVERIFY(!carte.attendre(1, 200ms));
}

void TestCarte::debrancheePendantUneSequence()
{
    Montage m;
    FausseCarte carte;
    QVERIFY(m.brancher(carte));
    QVERIFY(carte.attendre(std::size_t(OUVERTURE_PUIS_ZERO.size())));

    Commande *c = m.lancer({"2", "4", "3", "12"}, QStringLiteral("1"));
    QSignalSpy fin(c, &Commande::executionTerminee);
    // A few steps on the board, then the cable is pulled.
    QVERIFY(carte.attendre(std::size_t(OUVERTURE_PUIS_ZERO.size()) + 5 * 3));
    carte.debrancher();
    QVERIFY(fin.wait(10000));
    QVERIFY(!c->executionEnCours());
    QTRY_COMPARE(m.defauts.count(), 1);
    const QString message = m.defauts.at(0).at(0).toString();
    QVERIFY2(message.contains(QStringLiteral("débranchée")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("gardent leurs derniers niveaux")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("arrêtée")), qPrintable(message));

    // The program lives on: a toggle fails without claiming a change, and
    // another board can be taken.
    m.signaleur.boiteOuverte()->close();
    m.bouton(QStringLiteral("D0"))->click();
    QCOMPARE(m.bouton(QStringLiteral("D0"))->text(), QStringLiteral("0"));
    FausseCarte autre;
    QVERIFY(m.brancher(autre));
    m.bouton(QStringLiteral("D0"))->click();
    QCOMPARE(m.bouton(QStringLiteral("D0"))->text(), QStringLiteral("1"));
    QVERIFY(autre.attendre(std::size_t(OUVERTURE_PUIS_ZERO.size()) + 3));
    QCOMPARE(enOctets(autre.recus()).right(3).toHex(' '), QByteArray("91 01 00"));
}

void TestCarte::listeDesPorts()
{
    std::vector<PortSerie> ports = {
        {"/dev/ttyUSB0", "ttyUSB0", "USB2.0-Serial", "QinHeng", std::uint16_t(0x1A86), std::uint16_t(0x7523)},
        {"/dev/ttyS0", "ttyS0", "", "", std::nullopt, std::nullopt},
        {"/dev/ttyACM0", "ttyACM0", "Arduino Uno", "Arduino (www.arduino.cc)", std::uint16_t(0x2341),
         std::uint16_t(0x0043)},
    };
    ChoixCarte choix([&] { return ports; });
    auto *liste = choix.findChild<QTreeWidget *>(QStringLiteral("ports"));
    QCOMPARE(liste->topLevelItemCount(), 3);
    // The Arduino board first, and chosen.
    const QTreeWidgetItem *premier = liste->topLevelItem(0);
    QCOMPARE(premier->text(0), QStringLiteral("ttyACM0"));
    QCOMPARE(premier->text(1), QStringLiteral("Arduino Uno"));
    QCOMPARE(premier->text(2), QStringLiteral("Arduino (www.arduino.cc)"));
    QCOMPARE(premier->text(3), QStringLiteral("2341:0043"));
    QCOMPARE(liste->topLevelItem(2)->text(3), QString());
    QCOMPARE(choix.chemin(), std::string("/dev/ttyACM0"));
    liste->setCurrentItem(liste->topLevelItem(1));
    QCOMPARE(choix.chemin(), std::string("/dev/ttyUSB0"));
    QVERIFY(choix.findChild<QPushButton *>(QStringLiteral("connecter"))->isEnabled());

    // Unplugged meanwhile: nothing to connect, and the user is told why.
    ports.clear();
    choix.findChild<QPushButton *>(QStringLiteral("actualiser"))->click();
    QCOMPARE(liste->topLevelItemCount(), 0);
    QCOMPARE(choix.chemin(), std::string());
    QVERIFY(!choix.findChild<QPushButton *>(QStringLiteral("connecter"))->isEnabled());
    QVERIFY(choix.findChild<QLabel *>(QStringLiteral("aucunPort"))->isVisibleTo(&choix));
}

// Without a board that says who it is, no port is chosen for the user, not
// even when the list gets the focus: ttyS0 is the machine's console, and
// opening another device restarts it.
void TestCarte::sansCarteIdentifieeRienNEstChoisi()
{
    std::vector<PortSerie> ports = {
        {"/dev/ttyS0", "ttyS0", "", "", std::nullopt, std::nullopt},
        {"/dev/ttyUSB0", "ttyUSB0", "USB2.0-Serial", "QinHeng", std::uint16_t(0x1A86), std::uint16_t(0x7523)},
    };
    ChoixCarte choix([&] { return ports; });
    auto *liste = choix.findChild<QTreeWidget *>(QStringLiteral("ports"));
    auto *connecter = choix.findChild<QPushButton *>(QStringLiteral("connecter"));
    QCOMPARE(liste->topLevelItemCount(), 2);
    QCOMPARE(choix.chemin(), std::string());
    QVERIFY(!connecter->isEnabled());
    QFocusEvent tabulation(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(liste, &tabulation);
    QCOMPARE(choix.chemin(), std::string());
    QVERIFY(!connecter->isEnabled());
    // The user's own choice is taken.
    liste->setCurrentItem(liste->topLevelItem(1));
    QCOMPARE(choix.chemin(), std::string("/dev/ttyUSB0"));
    QVERIFY(connecter->isEnabled());

    // A board plugged in meanwhile is chosen.
    ports.push_back(
        {"/dev/ttyACM0", "ttyACM0", "Arduino Uno", "Arduino", std::uint16_t(0x2341), std::uint16_t(0x0043)});
    choix.findChild<QPushButton *>(QStringLiteral("actualiser"))->click();
    QCOMPARE(choix.chemin(), std::string("/dev/ttyACM0"));
}

QTEST_MAIN(TestCarte)
#include "test_carte.moc"
