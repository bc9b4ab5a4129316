// "Réglages du banc" as a user drives it: the predictions follow what is
// typed, bad input is said and changes nothing, the values are kept only
// once changed and "Valeurs d'origine" brings the defaults back; the
// running models take what is accepted. "Mesurer sur le banc" writes
// nothing before its confirmation, then BOBINE 1 and BOBINE 2 alone, and
// gives the lines their byte back however it ends; never during a run.
#include "fenetres/banc/banc_simule.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"
#include "fenetres/reglages/fenetre_reglages.h"
#include "fenetres/vitesse/fenetre_vitesse.h"
#include "fenetres/reglages/mesure_banc.h"
#include "port/journal.h"
#include "port/registre_simule.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace moteur;

Q_DECLARE_METATYPE(moteur::ParametresBanc)

namespace {

// A search of the shortest periods takes a few seconds on a loaded machine.
constexpr int ATTENTE_CALCUL_MS = 120000;

// The dialog with its warnings noted instead of shown.
class ReglagesEssai : public FenetreReglages
{
public:
    using FenetreReglages::FenetreReglages;
    QStringList avertissements;

protected:
    void avertir(const QString &message) override { avertissements << message; }
};

// The program's port on the simulated register, a temporary settings file,
// the main window and the bench view; the bytes written from a point on.
struct Montage
{
    Montage()
    {
        auto r = std::make_unique<RegistreSimule>();
        registre = r.get();
        installerDorsal(std::move(r));
        form1 = std::make_unique<Form1>();
        banc = std::make_unique<BancSimule>(journalEcritures());
        lecteur = std::make_unique<LecteurJournal>(journalEcritures());
    }
    ~Montage()
    {
        if (Commande *c = form1->commande(); c && c->executionEnCours()) {
            QSignalSpy fin(c, &Commande::executionTerminee);
            c->arreterExecution();
            fin.wait(10000);
        }
        banc.reset();
        form1.reset();
        installerDorsal(nullptr);
    }

    FenetreReglages::OuvrirReglages ouvrir() const
    {
        return [chemin = fichier()] { return std::make_unique<QSettings>(chemin, QSettings::IniFormat); };
    }
    QString fichier() const { return dossier.filePath(QStringLiteral("reglages.ini")); }
    void garder(const QString &cle, double valeur) const
    {
        QSettings s(fichier(), QSettings::IniFormat);
        s.setValue(cle, valeur);
    }
    QStringList clesGardees() const
    {
        QSettings s(fichier(), QSettings::IniFormat);
        return s.allKeys();
    }
    std::unique_ptr<ReglagesEssai> dialogue() const
    {
        auto d = std::make_unique<ReglagesEssai>(ouvrir(), [this] { return executionEnCours(); });
        d->show();
        return d;
    }
    bool executionEnCours() const { return form1->commande() && form1->commande()->executionEnCours(); }
    // The bytes written since the last call.
    QList<int> ecrits()
    {
        QList<int> octets;
        Ecriture e[64];
        for (;;) {
            const LecteurJournal::Lot lot = lecteur->lire(e, 64);
            for (std::size_t i = 0; i < lot.lues; ++i)
                octets << e[i].octet;
            if (lot.lues == 0)
                return octets;
        }
    }
    // A run of many cycles, started from the sequence window.
    Commande *lancer()
    {
        form1->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        Commande *c = form1->commande();
        const QStringList pas = {"2", "4", "3", "12"};
        for (int n = 0; n < pas.size(); ++n)
            c->findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(n))->setText(pas[n]);
        c->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("20"));
        c->findChild<QLineEdit *>(QStringLiteral("Text3"))->setText(QStringLiteral("1000000"));
        c->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        return c;
    }

    QTemporaryDir dossier;
    RegistreSimule *registre = nullptr;
    std::unique_ptr<Form1> form1;
    std::unique_ptr<BancSimule> banc;
    std::unique_ptr<LecteurJournal> lecteur;
};

template <class T = QWidget>
T *trouver(const QWidget *dans, const char *nom)
{
    T *w = dans->findChild<T *>(QLatin1String(nom));
    if (!w)
        qFatal("no %s", nom);
    return w;
}

QString texte(const QWidget *dans, const char *nom)
{
    if (auto *boite = dans->findChild<QLineEdit *>(QLatin1String(nom)))
        return boite->text();
    return trouver<QLabel>(dans, nom)->text();
}

// Types `valeur` in place of what the box holds, as a user does.
void taper(QWidget *dans, const char *nom, const QString &valeur)
{
    auto *boite = trouver<QLineEdit>(dans, nom);
    boite->setFocus();
    boite->selectAll();
    QTest::keyClick(boite, Qt::Key_Delete);
    QTest::keyClicks(boite, valeur);
}

void cliquer(const QWidget *dans, const char *nom)
{
    QTest::mouseClick(trouver<QAbstractButton>(dans, nom), Qt::LeftButton);
}

bool periodesCalculees(const QWidget *d)
{
    for (const char *nom : {"periodeUnePhase", "periodeDeuxPhases", "periodeDemiPas"}) {
        if (texte(d, nom).contains(QStringLiteral("calcul")))
            return false;
    }
    return true;
}

} // namespace

class TestReglages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void predictionsSuiventLaSaisie();
    void saisieRefuseeNeChangeRien_data();
    void saisieRefuseeNeChangeRien();
    void gardeesSeulementUneFoisChangees();
    void valeursDOrigine();
    void depuisLesMesures();
    void lesModelesPrennentLesValeurs();
    void nomsEtApparence();
    void mesureGuidee();
    void mesureInterrompue_data();
    void mesureInterrompue();
    void mesureChiffresRefuses();
    void mesureJamaisPendantUneExecution();
    void pendantUneExecution();
};

void TestReglages::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    appliquerApparence();
}

// The defaults, in French, and their predictions; a value typed changes
// them at once, the shortest periods once searched.
void TestReglages::predictionsSuiventLaSaisie()
{
    Montage m;
    auto d = m.dialogue();
    QCOMPARE(texte(d.get(), "raideur"), QStringLiteral("625"));
    QCOMPARE(texte(d.get(), "amortissement"), QStringLiteral("20"));
    QCOMPARE(texte(d.get(), "champTerre"), QStringLiteral("0,03"));
    QCOMPARE(texte(d.get(), "constanteTemps"), QStringLiteral("2"));
    QCOMPARE(texte(d.get(), "collageRelais"), QStringLiteral("4"));
    QCOMPARE(texte(d.get(), "retombeeRelais"), QStringLiteral("2"));
    QCOMPARE(texte(d.get(), "frequenceUneBobine"), QStringLiteral("3,98 Hz"));
    QCOMPARE(texte(d.get(), "frequenceDeuxBobines"), QStringLiteral("4,73 Hz"));
    QCOMPARE(texte(d.get(), "tauxAmortissement"), QStringLiteral("0,40"));
    QCOMPARE(texte(d.get(), "depassement"), QStringLiteral("25 % d'un pas"));
    // The README's figures for the default coils and relays.
    QTRY_VERIFY_WITH_TIMEOUT(periodesCalculees(d.get()), ATTENTE_CALCUL_MS);
    QCOMPARE(texte(d.get(), "periodeUnePhase"), QStringLiteral("61,5 ms"));
    QCOMPARE(texte(d.get(), "periodeDeuxPhases"), QStringLiteral("43,5 ms"));
    QCOMPARE(texte(d.get(), "periodeDemiPas"), QStringLiteral("24 ms"));

    taper(d.get(), "raideur", QStringLiteral("2500"));
    QCOMPARE(texte(d.get(), "frequenceUneBobine"), QStringLiteral("7,96 Hz"));
    QCOMPARE(texte(d.get(), "tauxAmortissement"), QStringLiteral("0,20"));
    QCOMPARE(texte(d.get(), "periodeUnePhase"), QStringLiteral("calcul en cours…"));
    ParametresBanc attendu;
    attendu.raideur = 2500.0;
    // The model's own search, asked apart.
    CalculPeriodes apart;
    QSignalSpy calculees(&apart, &CalculPeriodes::calculees);
    apart.demander(attendu);
    QVERIFY(calculees.wait(ATTENTE_CALCUL_MS));
    const auto periodes = calculees.at(0).at(1).value<CalculPeriodes::Periodes>();
    QTRY_VERIFY_WITH_TIMEOUT(periodesCalculees(d.get()), ATTENTE_CALCUL_MS);
    QCOMPARE(texte(d.get(), "periodeUnePhase"), textePeriodeMinimale(periodes[0]));
    QCOMPARE(texte(d.get(), "periodeDemiPas"), textePeriodeMinimale(periodes[2]));
    QVERIFY(d->avertissements.isEmpty());
    QVERIFY(!QFile::exists(m.fichier()));
}

// Each bad box: said under the predictions as it is typed, and again by
// OK and "Appliquer", which then keep nothing, tell nothing and leave the
// dialog open with the box at fault focused.
void TestReglages::saisieRefuseeNeChangeRien_data()
{
    QTest::addColumn<QString>("boite");
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("message");

    QTest::newRow("K lettres") << "raideur"
                               << "abc"
                               << "Raideur K : « abc » n'est pas un nombre.";
    QTest::newRow("K vide") << "raideur"
                            << ""
                            << "Raideur K : aucune valeur n'est entrée.";
    QTest::newRow("K groupé") << "raideur"
                              << "1 000"
                              << "n'est pas un nombre";
    QTest::newRow("c négatif") << "amortissement"
                               << "-2"
                               << "L'amortissement c doit être compris entre 0 et 500";
    QTest::newRow("champ terrestre fort") << "champTerre"
                                          << "0,8"
                                          << "Le champ terrestre doit";
    QTest::newRow("tau d'une seconde") << "constanteTemps"
                                       << "1000"
                                       << "entre 0 et 500 ms";
    QTest::newRow("retombée point") << "retombeeRelais"
                                    << "2.5"
                                    << "n'est pas un nombre";
}

void TestReglages::saisieRefuseeNeChangeRien()
{
    QFETCH(QString, boite);
    QFETCH(QString, saisie);
    QFETCH(QString, message);
    Montage m;
    m.garder(QStringLiteral("banc/amortissement"), 4.0);
    const QStringList avant = m.clesGardees();
    auto d = m.dialogue();
    QSignalSpy acceptes(d.get(), &FenetreReglages::reglagesAcceptes);
    const QByteArray nom = boite.toLatin1();
    taper(d.get(), nom.constData(), saisie);
    QVERIFY2(texte(d.get(), "message").contains(message), qPrintable(texte(d.get(), "message")));
    QCOMPARE(texte(d.get(), "frequenceUneBobine"), QStringLiteral("—"));
    QCOMPARE(texte(d.get(), "periodeUnePhase"), QStringLiteral("—"));
    QVERIFY(!d->calcul().enCours());

    cliquer(d.get(), "appliquer");
    trouver<QLineEdit>(d.get(), "champTerre")->setFocus();
    cliquer(d.get(), "ok");
    QCOMPARE(d->avertissements.size(), 2);
    QVERIFY2(d->avertissements.at(1).contains(message), qPrintable(d->avertissements.at(1)));
    QVERIFY(d->isVisible());
    QCOMPARE(d->focusWidget(), trouver<QWidget>(d.get(), nom.constData()));
    QCOMPARE(acceptes.count(), 0);
    QCOMPARE(m.clesGardees(), avant);
    QSettings s(m.fichier(), QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("banc/amortissement")).toDouble(), 4.0);
}

// OK with nothing changed keeps no file; a value changed is the one kept,
// and told to the models.
void TestReglages::gardeesSeulementUneFoisChangees()
{
    Montage m;
    {
        auto d = m.dialogue();
        QSignalSpy acceptes(d.get(), &FenetreReglages::reglagesAcceptes);
        cliquer(d.get(), "ok");
        QVERIFY(!d->isVisible());
        QCOMPARE(acceptes.count(), 1);
        QCOMPARE(acceptes.at(0).at(0).value<ParametresBanc>(), ParametresBanc{});
    }
    QVERIFY(!QFile::exists(m.fichier()));

    auto d = m.dialogue();
    QSignalSpy acceptes(d.get(), &FenetreReglages::reglagesAcceptes);
    taper(d.get(), "raideur", QStringLiteral("900"));
    taper(d.get(), "collageRelais", QStringLiteral("7,5"));
    cliquer(d.get(), "appliquer");
    QVERIFY(d->isVisible());
    QCOMPARE(acceptes.count(), 1);
    ParametresBanc attendu;
    attendu.raideur = 900.0;
    attendu.collageRelais = 0.0075;
    QVERIFY(memesParametres(acceptes.at(0).at(0).value<ParametresBanc>(), attendu));
    QCOMPARE(m.clesGardees(), (QStringList{"banc/collageRelais", "banc/raideur"}));

    // Opened again: what was kept, exactly as typed.
    auto encore = m.dialogue();
    QCOMPARE(texte(encore.get(), "raideur"), QStringLiteral("900"));
    QCOMPARE(texte(encore.get(), "collageRelais"), QStringLiteral("7,5"));
}

void TestReglages::valeursDOrigine()
{
    Montage m;
    m.garder(QStringLiteral("banc/raideur"), 900.0);
    m.garder(QStringLiteral("banc/constanteTemps"), 0.01);
    auto d = m.dialogue();
    QCOMPARE(texte(d.get(), "raideur"), QStringLiteral("900"));
    QCOMPARE(texte(d.get(), "constanteTemps"), QStringLiteral("10"));
    trouver<QRadioButton>(d.get(), "constantesMesurees")->setChecked(true);
    taper(d.get(), "periodeMesuree", QStringLiteral("300"));
    QSignalSpy acceptes(d.get(), &FenetreReglages::reglagesAcceptes);

    cliquer(d.get(), "valeursOrigine");
    QVERIFY(trouver<QRadioButton>(d.get(), "constantesDirectes")->isChecked());
    const SaisieReglages defauts = saisieDepuis(ParametresBanc{});
    QCOMPARE(texte(d.get(), "raideur"), defauts.raideur);
    QCOMPARE(texte(d.get(), "constanteTemps"), defauts.constanteTemps);
    QCOMPARE(texte(d.get(), "periodeMesuree"), QString());
    QCOMPARE(texte(d.get(), "frequenceUneBobine"), QStringLiteral("3,98 Hz"));
    // Not yet accepted: still kept as before.
    QCOMPARE(m.clesGardees().size(), 2);
    QCOMPARE(acceptes.count(), 0);

    cliquer(d.get(), "ok");
    QCOMPARE(acceptes.count(), 1);
    QCOMPARE(acceptes.at(0).at(0).value<ParametresBanc>(), ParametresBanc{});
    QCOMPARE(m.clesGardees(), QStringList());
}

// From what a teacher measures: the README's needle swings with a period
// 2 pi / sqrt(K - c^2/4) = 274.2 ms and two successive swings in the ratio
// exp(c T / 4) = 3.94; K and c are shown, not typed, and those accepted.
void TestReglages::depuisLesMesures()
{
    Montage m;
    auto d = m.dialogue();
    QVERIFY(!trouver(d.get(), "periodeMesuree")->isEnabled());
    cliquer(d.get(), "constantesMesurees");
    QVERIFY(trouver(d.get(), "periodeMesuree")->isEnabled());
    QVERIFY(trouver<QLineEdit>(d.get(), "raideur")->isReadOnly());
    taper(d.get(), "periodeMesuree", QStringLiteral("274,2"));
    taper(d.get(), "rapportMesure", QStringLiteral("3,94"));
    const double c = 4.0 * std::log(3.94) / 0.2742;
    const double omega = 2.0 * 3.14159265358979323846 / 0.2742;
    const double k = omega * omega + c * c / 4.0;
    QCOMPARE(texte(d.get(), "raideur"), texteArrondi(k, 5));
    QCOMPARE(texte(d.get(), "amortissement"), texteArrondi(c, 5));
    QCOMPARE(texte(d.get(), "frequenceUneBobine"), QStringLiteral("3,98 Hz"));
    QSignalSpy acceptes(d.get(), &FenetreReglages::reglagesAcceptes);
    cliquer(d.get(), "ok");
    QCOMPARE(acceptes.count(), 1);
    const ParametresBanc p = acceptes.at(0).at(0).value<ParametresBanc>();
    QVERIFY(std::abs(p.amortissement - c) < 1e-9);
    QVERIFY(std::abs(p.raideur - k) < 1e-9);
}

// From the bench view: both running models take the values kept, at the
// start and when accepted, the timing diagram's too when it opens later.
void TestReglages::lesModelesPrennentLesValeurs()
{
    Montage m;
    m.garder(QStringLiteral("banc/amortissement"), 4.0);
    relierReglages(*m.form1, *m.banc, m.ouvrir());
    QCOMPARE(m.banc->modele().parametres().amortissement, 4.0);

    cliquer(m.banc.get(), "reglages");
    auto *d = m.banc->findChild<FenetreReglages *>();
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowTitle(), QStringLiteral("Réglages du banc"));
    QCOMPARE(texte(d, "amortissement"), QStringLiteral("4"));
    // Asked again: the same one, in front.
    cliquer(m.banc.get(), "reglages");
    QCOMPARE(m.banc->findChildren<FenetreReglages *>().size(), 1);

    taper(d, "raideur", QStringLiteral("900"));
    cliquer(d, "appliquer");
    QCOMPARE(m.banc->modele().parametres().raideur, 900.0);
    m.form1->ouvrirChronogramme();
    QCOMPARE(m.form1->chronogramme()->enregistreur().modele().parametres().raideur, 900.0);
    QCOMPARE(m.form1->chronogramme()->enregistreur().modele().parametres().amortissement, 4.0);
    // The speed experiment sweeps the bench as it is set.
    m.form1->ouvrirEssaiVitesse();
    QCOMPARE(m.form1->essaiVitesse()->parametres().raideur, 900.0);

    taper(d, "champTerre", QStringLiteral("0,1"));
    cliquer(d, "ok");
    QCOMPARE(m.banc->modele().parametres().champTerre, 0.1);
    QCOMPARE(m.form1->chronogramme()->enregistreur().modele().parametres().champTerre, 0.1);
    QCOMPARE(m.form1->essaiVitesse()->parametres().champTerre, 0.1);
    // Closed, it is built again from what is kept.
    QTRY_VERIFY(m.banc->findChild<FenetreReglages *>() == nullptr);
    cliquer(m.banc.get(), "reglages");
    d = m.banc->findChild<FenetreReglages *>();
    QVERIFY(d);
    QCOMPARE(texte(d, "champTerre"), QStringLiteral("0,1"));
    QCOMPARE(texte(d, "raideur"), QStringLiteral("900"));
}

// Each box and value has a name a screen reader says; the program's
// palette and fonts are set on the dialogs themselves.
void TestReglages::nomsEtApparence()
{
    Montage m;
    auto d = m.dialogue();
    for (QLineEdit *boite : d->findChildren<QLineEdit *>())
        QVERIFY2(!boite->accessibleName().isEmpty(), qPrintable(boite->objectName()));
    for (const char *nom : {"frequenceUneBobine", "frequenceDeuxBobines", "tauxAmortissement", "depassement",
                            "periodeUnePhase", "periodeDeuxPhases", "periodeDemiPas"})
        QVERIFY2(!trouver(d.get(), nom)->accessibleName().isEmpty(), nom);
    QVERIFY(d->testAttribute(Qt::WA_SetPalette));
    QVERIFY(d->testAttribute(Qt::WA_SetFont));
    cliquer(d.get(), "mesurer");
    QVERIFY(d->mesure());
    QVERIFY(d->mesure()->testAttribute(Qt::WA_SetPalette));
    QVERIFY(d->mesure()->testAttribute(Qt::WA_SetFont));
    d->mesure()->reject();
}

// Nothing before "Commencer"; then BOBINE 1 alone, BOBINE 2 alone, and the
// lines' byte back once the figures are given, which fill the dialog.
void TestReglages::mesureGuidee()
{
    Montage m;
    DlPortWritePortUchar(ADRESSE_PORT, 0x09);
    auto d = m.dialogue();
    m.ecrits();
    cliquer(d.get(), "mesurer");
    MesureSurBanc *mesure = d->mesure();
    QVERIFY(mesure);
    QVERIFY(mesure->isModal());
    QCOMPARE(mesure->etape(), MesureSurBanc::Etape::Confirmation);
    QCOMPARE(m.ecrits(), QList<int>());

    cliquer(mesure, "commencer");
    QCOMPARE(mesure->etape(), MesureSurBanc::Etape::Bobine1);
    QCOMPARE(m.ecrits(), QList<int>{0x02});
    cliquer(mesure, "suivant");
    QCOMPARE(mesure->etape(), MesureSurBanc::Etape::Bobine2);
    QCOMPARE(m.ecrits(), QList<int>{0x04});
    // Once more from the north, for another swing.
    cliquer(mesure, "recommencer");
    cliquer(mesure, "suivant");
    QCOMPARE(m.ecrits(), (QList<int>{0x02, 0x04}));

    taper(mesure, "periodeMesuree", QStringLiteral("274,2"));
    taper(mesure, "rapportMesure", QStringLiteral("3,94"));
    cliquer(mesure, "valider");
    QCOMPARE(m.ecrits(), QList<int>{0x09});
    QCOMPARE(m.registre->valeur(), std::uint8_t(0x09));
    QTRY_VERIFY(!d->mesure());
    QVERIFY(trouver<QRadioButton>(d.get(), "constantesMesurees")->isChecked());
    QCOMPARE(texte(d.get(), "periodeMesuree"), QStringLiteral("274,2"));
    QCOMPARE(texte(d.get(), "rapportMesure"), QStringLiteral("3,94"));
    QVERIFY(texte(d.get(), "raideur").startsWith(QStringLiteral("625,")));
    // Nothing kept before the dialog's own OK.
    QVERIFY(!QFile::exists(m.fichier()));
}

// However the measurement ends before its figures, the lines get back the
// byte they had; before "Commencer" nothing at all is written.
void TestReglages::mesureInterrompue_data()
{
    QTest::addColumn<int>("etape");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QList<int>>("attendus");

    const QList<int> aucun;
    QTest::newRow("annulée avant de commencer") << 0 << "annuler" << aucun;
    QTest::newRow("Échap avant de commencer") << 0 << "echap" << aucun;
    QTest::newRow("annulée sur BOBINE 1") << 1 << "annuler" << QList<int>{0x02, 0x0D};
    QTest::newRow("Échap sur BOBINE 1") << 1 << "echap" << QList<int>{0x02, 0x0D};
    QTest::newRow("fermée sur BOBINE 2") << 2 << "fermer" << QList<int>{0x02, 0x04, 0x0D};
    QTest::newRow("réglages détruits sur BOBINE 2") << 2 << "detruire" << QList<int>{0x02, 0x04, 0x0D};
}

void TestReglages::mesureInterrompue()
{
    QFETCH(int, etape);
    QFETCH(QString, fin);
    QFETCH(QList<int>, attendus);
    Montage m;
    DlPortWritePortUchar(ADRESSE_PORT, 0x0D);
    auto d = m.dialogue();
    m.ecrits();
    cliquer(d.get(), "mesurer");
    QPointer<MesureSurBanc> mesure = d->mesure();
    if (etape >= 1)
        cliquer(mesure, "commencer");
    if (etape >= 2)
        cliquer(mesure, "suivant");
    if (fin == QLatin1String("annuler"))
        cliquer(mesure, "annuler");
    else if (fin == QLatin1String("echap"))
        QTest::keyClick(mesure, Qt::Key_Escape);
    else if (fin == QLatin1String("fermer"))
        mesure->close();
    else
        d.reset();
    QCOMPARE(m.ecrits(), attendus);
    QCOMPARE(m.registre->valeur(), std::uint8_t(0x0D));
    QTRY_VERIFY(!mesure);
    if (d) {
        QCOMPARE(texte(d.get(), "periodeMesuree"), QString());
        QVERIFY(trouver<QRadioButton>(d.get(), "constantesDirectes")->isChecked());
    }
}

// Figures that cannot be read are said in the measurement itself, which
// goes on with BOBINE 2 fed.
void TestReglages::mesureChiffresRefuses()
{
    Montage m;
    auto d = m.dialogue();
    cliquer(d.get(), "mesurer");
    MesureSurBanc *mesure = d->mesure();
    cliquer(mesure, "commencer");
    cliquer(mesure, "suivant");
    m.ecrits();
    taper(mesure, "periodeMesuree", QStringLiteral("0"));
    taper(mesure, "rapportMesure", QStringLiteral("3"));
    cliquer(mesure, "valider");
    QVERIFY2(texte(mesure, "message").contains(QStringLiteral("nombre positif de millisecondes")),
             qPrintable(texte(mesure, "message")));
    QCOMPARE(mesure->etape(), MesureSurBanc::Etape::Bobine2);
    QCOMPARE(mesure->focusWidget(), trouver<QWidget>(mesure, "periodeMesuree"));
    taper(mesure, "periodeMesuree", QStringLiteral("250"));
    taper(mesure, "rapportMesure", QStringLiteral("0,5"));
    cliquer(mesure, "valider");
    QVERIFY2(texte(mesure, "message").contains(QStringLiteral("supérieur à 1")), qPrintable(texte(mesure, "message")));
    QCOMPARE(m.ecrits(), QList<int>());
    QCOMPARE(m.registre->valeur(), std::uint8_t(0x04));
    QCOMPARE(texte(d.get(), "periodeMesuree"), QString());
    mesure->reject();
    QCOMPARE(m.registre->valeur(), std::uint8_t(0));
}

// A run holds the lines: the measurement is refused with a message and
// writes nothing, whether asked from the dialog or already open.
void TestReglages::mesureJamaisPendantUneExecution()
{
    Montage m;
    auto d = m.dialogue();
    Commande *c = m.lancer();
    QVERIFY(c->executionEnCours());
    d->mesurer();
    QVERIFY(!d->mesure());
    QCOMPARE(d->avertissements.size(), 1);
    QVERIFY2(d->avertissements.first().contains(QStringLiteral("séquence est en cours")),
             qPrintable(d->avertissements.first()));

    // Opened before the run: the pointer is refused as everywhere, and a
    // click that reached it anyway writes nothing.
    MesureSurBanc mesure([&m] { return m.executionEnCours(); });
    mesure.show();
    cliquer(&mesure, "commencer");
    QCOMPARE(texte(&mesure, "message"), QString());
    trouver<QPushButton>(&mesure, "commencer")->click();
    QCOMPARE(mesure.etape(), MesureSurBanc::Etape::Confirmation);
    QVERIFY2(texte(&mesure, "message").contains(QStringLiteral("Rien n'a été écrit")),
             qPrintable(texte(&mesure, "message")));
    QSignalSpy fin(c, &Commande::executionTerminee);
    c->arreterExecution();
    QVERIFY(fin.wait(10000));
    // Only the run's bytes went to the port, ended by its closing 0.
    const QList<int> ecrits = m.ecrits();
    QVERIFY(!ecrits.isEmpty());
    QCOMPARE(ecrits.last(), 0);
    for (int octet : ecrits)
        QVERIFY(octet == 0 || octet == 2 || octet == 4 || octet == 3 || octet == 12);
}

// During a run the dialog takes no input, as every window, and Escape
// there stops the run without closing it.
void TestReglages::pendantUneExecution()
{
    Montage m;
    auto d = m.dialogue();
    QSignalSpy acceptes(d.get(), &FenetreReglages::reglagesAcceptes);
    Commande *c = m.lancer();
    QVERIFY(c->executionEnCours());
    auto *raideur = trouver<QLineEdit>(d.get(), "raideur");
    QTest::keyClicks(raideur, QStringLiteral("9"));
    QCOMPARE(raideur->text(), QStringLiteral("625"));
    cliquer(d.get(), "ok");
    cliquer(d.get(), "mesurer");
    QCOMPARE(acceptes.count(), 0);
    QVERIFY(!d->mesure());
    QVERIFY(d->isVisible());

    QSignalSpy fin(c, &Commande::executionTerminee);
    QTest::keyClick(raideur, Qt::Key_Escape);
    QVERIFY(fin.count() == 1 || fin.wait(10000));
    QVERIFY(!c->executionEnCours());
    QVERIFY(d->isVisible());
    QCOMPARE(m.registre->valeur(), std::uint8_t(0));
}

QTEST_MAIN(TestReglages)
#include "test_reglages.moc"
