// The driver DLL back end with a loader in memory: which DLL is taken, which
// entries are called, and what the user is told when none will do.

#include "port/pilote_dll.h"
#include "port/port.h"

#include <QtTest>

#include <map>

using namespace moteur;

namespace {

// Everything the fake DLLs and the fake loader do, in order.
QStringList journal;
std::uint8_t registre = 0;
bool piloteOuvert = true;

// Each fake export records its call in the journal with the port in hex, so a read at 0x378 logs
// "DlPortReadPortUchar 378" and the tests can compare exact call sequences.
unsigned char MOTEUR_STDCALL fauxDlLire(unsigned long port)
{
    journal << QString("DlPortReadPortUchar %1").arg(port, 0, 16);
    return registre;
}
void MOTEUR_STDCALL fauxDlEcrire(unsigned long port, unsigned char valeur)
{
    journal << QString("DlPortWritePortUchar %1 %2").arg(port, 0, 16).arg(valeur);
    registre = valeur;
}
// The result is 0x7F00 | registre, so with registre at 0xF5 it returns 0x7FF5. A back end that
// kept more than the low byte would read the wrong value.
short MOTEUR_STDCALL fauxInp32(short port)
{
    journal << QString("Inp32 %1").arg(port, 0, 16);
    // The driver returns the byte in the low half; the high half is noise.
    return short(0x7F00 | registre);
}
// The value is logged in decimal, so 0xF5 logs "Out32 378 245". Only its low byte is stored in
// registre.
void MOTEUR_STDCALL fauxOut32(short port, short valeur)
{
    journal << QString("Out32 %1 %2").arg(port, 0, 16).arg(valeur);
    registre = std::uint8_t(valeur);
}
int MOTEUR_STDCALL fauxPiloteOuvert()
{
    journal << "IsInpOutDriverOpen";
    return piloteOuvert ? 1 : 0;
}

// Maps each export name to its fake function. The loader's entree hands these out only for names
// the loaded DLL is declared to export.
const std::map<std::string, EntreeBrute> toutesEntrees{
    {"DlPortReadPortUchar", reinterpret_cast<EntreeBrute>(&fauxDlLire)},
    {"DlPortWritePortUchar", reinterpret_cast<EntreeBrute>(&fauxDlEcrire)},
    {"Inp32", reinterpret_cast<EntreeBrute>(&fauxInp32)},
    {"Out32", reinterpret_cast<EntreeBrute>(&fauxOut32)},
    {"IsInpOutDriverOpen", reinterpret_cast<EntreeBrute>(&fauxPiloteOuvert)},
};

// The DLLs on this pretend machine: file name -> entries it exports.
struct FauxSysteme
{
    // A file name absent from this map cannot be loaded, and the load fails with no detail.
    std::map<std::wstring, QStringList> dlls;
    std::map<std::wstring, std::string> refus; // loads fail with this detail
    // Maps each loaded handle to its file name. liberer erases the entry, so an empty map after a
    // test means every loaded DLL was freed.
    std::map<void *, std::wstring> charges;
    // Counts successful loads so that each handle differs: the first is 0x1010, the second 0x1020,
    // and none is null.
    int modules = 0;

    // All three lambdas capture this, so the FauxSysteme must outlive every DorsalDll or
    // bibliothequesPresentes call given this loader.
    ChargeurDll chargeur()
    {
        ChargeurDll c;
        // Every attempt is logged before it can fail, which is why absent DLLs still show a
        // "charger" line in the expected journals.
        c.charger = [this](const std::wstring &nom, std::string &detail) -> void * {
            journal << "charger " + QString::fromStdWString(nom);
            // A refusal is checked first, so it wins even when the name is also listed in dlls.
            // The detail is passed back to the caller.
            if (refus.count(nom)) {
                detail = refus[nom];
                return nullptr;
            }
            if (!dlls.count(nom))
                return nullptr;
            void *module = reinterpret_cast<void *>(std::uintptr_t(0x1000 + 0x10 * ++modules));
            charges[module] = nom;
            return module;
        };
        // Returns null for an unknown handle or for an export the DLL does not list. This is how
        // incomplete DLLs are made.
        c.entree = [this](void *module, const char *entree) -> EntreeBrute {
            if (!charges.count(module) || !dlls[charges[module]].contains(entree))
                return nullptr;
            return toutesEntrees.at(entree);
        };
        c.liberer = [this](void *module) {
            journal << "libérer " + QString::fromStdWString(charges.at(module));
            charges.erase(module);
        };
        return c;
    }
};

// The export lists used to describe DLLs. INPOUT_ANCIENNE lacks IsInpOutDriverOpen.
const QStringList DLPORTIO{"DlPortReadPortUchar", "DlPortWritePortUchar"};
const QStringList INPOUT{"Inp32", "Out32", "IsInpOutDriverOpen"};
const QStringList INPOUT_ANCIENNE{"Inp32", "Out32"};

// "dlportio.dll=DlPortReadPortUchar,DlPortWritePortUchar;inpoutx64.dll=..."
FauxSysteme systemeDecrit(const QString &description)
{
    // Parses "name=entry,entry;name=...". An empty description gives no DLLs. "name=" or a bare
    // name gives a DLL that loads but exports nothing.
    FauxSysteme s;
    for (const QString &dll : description.split(';', Qt::SkipEmptyParts)) {
        const QStringList parties = dll.split('=');
        s.dlls[parties[0].toStdWString()] = parties.value(1).split(',', Qt::SkipEmptyParts);
    }
    return s;
}

} // namespace

Q_DECLARE_METATYPE(ErreurPort)

class TestPiloteDll : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void candidatsSelonLaTailleDesPointeurs();
    void choixDeLaBibliotheque_data();
    void choixDeLaBibliotheque();
    void lectureEcritureDlPortIo();
    void lectureEcritureInpOut();
    void aucuneBibliotheque_data();
    void aucuneBibliotheque();
    void avantOuvertureEtApresFermeture();
    void faceEcritEtRelit();
    void presentes();
    void versUtf8_data();
    void versUtf8();
};

// The fakes' state is global, so each test function starts from an empty journal, a zero register
// and an open InpOut driver.
void TestPiloteDll::init()
{
    journal.clear();
    registre = 0;
    piloteOuvert = true;
}

// Removes any back end a test installed in the port, so the next test does not inherit it or its
// loaded DLL.
void TestPiloteDll::cleanup()
{
    installerDorsal(nullptr);
}

// The second candidate depends on pointer width: 8-byte pointers give inpoutx64.dll, any other
// width gives inpout32.dll.
void TestPiloteDll::candidatsSelonLaTailleDesPointeurs()
{
    const std::vector<CandidatDll> c = candidatsParDefaut();
    QCOMPARE(c.size(), std::size_t(2));
    QCOMPARE(QString::fromStdWString(c[0].nom), QString("dlportio.dll"));
    QCOMPARE(c[0].famille, FamilleDll::DlPortIo);
    QCOMPARE(QString::fromStdWString(c[1].nom), QString(sizeof(void *) == 8 ? "inpoutx64.dll" : "inpout32.dll"));
    QCOMPARE(c[1].famille, FamilleDll::InpOut);
}

void TestPiloteDll::choixDeLaBibliotheque_data()
{
    QTest::addColumn<QString>("dlls");
    QTest::addColumn<bool>("ouvert");
    // appels is the exact journal expected while ouvrir runs.
    QTest::addColumn<QString>("choisie"); // "" when none
    QTest::addColumn<QStringList>("appels");

    const QString dl = "dlportio.dll=" + DLPORTIO.join(',');
    const QString io = "inpoutx64.dll=" + INPOUT.join(',');
    // dlportio.dll loads with both entries and is kept, so inpoutx64.dll is never tried.
    QTest::newRow("les deux: dlportio d'abord")
        << dl + ";" + io << true << "dlportio.dll" << QStringList{"charger dlportio.dll"};
    QTest::newRow("dlportio absente") << io << true << "inpoutx64.dll"
                                      << QStringList{"charger dlportio.dll", "charger inpoutx64.dll",
                                                     "IsInpOutDriverOpen"};
    // Without IsInpOutDriverOpen the DLL is still accepted and no driver check is made.
    QTest::newRow("inpout sans contrôle du pilote")
        << "inpoutx64.dll=" + INPOUT_ANCIENNE.join(',') << true << "inpoutx64.dll"
        << QStringList{"charger dlportio.dll", "charger inpoutx64.dll"};
    // dlportio.dll lacks its write entry, so it is freed before the next candidate is loaded.
    QTest::newRow("dlportio incomplète") << "dlportio.dll=DlPortReadPortUchar;" + io << true << "inpoutx64.dll"
                                         << QStringList{"charger dlportio.dll", "libérer dlportio.dll",
                                                        "charger inpoutx64.dll", "IsInpOutDriverOpen"};
    // The driver reports closed, so the DLL is freed after the check and none is chosen.
    QTest::newRow("pilote inpout fermé") << io << false << ""
                                         << QStringList{"charger dlportio.dll", "charger inpoutx64.dll",
                                                        "IsInpOutDriverOpen", "libérer inpoutx64.dll"};
    QTest::newRow("aucune") << "" << true << "" << QStringList{"charger dlportio.dll", "charger inpoutx64.dll"};
}

// Opening tries the candidates in order, frees whatever it does not keep,
// and writes nothing.
void TestPiloteDll::choixDeLaBibliotheque()
{
    QFETCH(QString, dlls);
    QFETCH(bool, ouvert);
    QFETCH(QString, choisie);
    QFETCH(QStringList, appels);

    // Set before ouvrir, because fauxPiloteOuvert reads it during opening.
    piloteOuvert = ouvert;
    FauxSysteme systeme = systemeDecrit(dlls);
    const std::vector<CandidatDll> candidats{{L"dlportio.dll", FamilleDll::DlPortIo},
                                             {L"inpoutx64.dll", FamilleDll::InpOut}};
    DorsalDll dorsal(systeme.chargeur(), candidats);
    // Before opening, the name is the port address alone. After a successful opening the chosen
    // DLL is added in parentheses.
    QCOMPARE(QString::fromStdString(dorsal.nom()), QString("0x378"));
    QCOMPARE(dorsal.ouvrir(), !choisie.isEmpty());
    QCOMPARE(journal, appels);
    if (choisie.isEmpty()) {
        QVERIFY(!dorsal.candidatActif());
        QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueIntrouvable);
        // A failed opening leaves no DLL loaded.
        QVERIFY(systeme.charges.empty());
        return;
    }
    QCOMPARE(QString::fromStdWString(dorsal.candidatActif()->nom), choisie);
    QCOMPARE(QString::fromStdString(dorsal.nom()), QString("0x378 (%1)").arg(choisie));
    QCOMPARE(dorsal.erreur(), ErreurPort::AucuneErreur);
    QCOMPARE(systeme.charges.size(), std::size_t(1));

    // Cleared so that only what the second ouvrir and the two fermer calls do is compared: one
    // release, no load.
    journal.clear();
    QVERIFY(dorsal.ouvrir()); // already open: nothing loaded again
    dorsal.fermer();
    dorsal.fermer();
    QCOMPARE(journal, QStringList{"libérer " + choisie});
    QVERIFY(systeme.charges.empty());
}

// Only a loader is given, so the choice comes from the back end's own candidates, which must
// include dlportio.dll.
void TestPiloteDll::lectureEcritureDlPortIo()
{
    FauxSysteme systeme = systemeDecrit("dlportio.dll=" + DLPORTIO.join(','));
    DorsalDll dorsal(systeme.chargeur());
    QVERIFY(dorsal.ouvrir());
    // Opening's own calls are dropped so that only port accesses are compared.
    journal.clear();
    QVERIFY(dorsal.ecrireDonnees(0x00));
    QVERIFY(dorsal.ecrireDonnees(0xFF));
    std::uint8_t lu = 0;
    QVERIFY(dorsal.lireDonnees(lu));
    QCOMPARE(lu, std::uint8_t(0xFF));
    QCOMPARE(journal,
             (QStringList{"DlPortWritePortUchar 378 0", "DlPortWritePortUchar 378 255", "DlPortReadPortUchar 378"}));
}

void TestPiloteDll::lectureEcritureInpOut()
{
    FauxSysteme systeme = systemeDecrit("inpout32.dll=" + INPOUT.join(','));
    // The 32-bit name is passed explicitly, so the test behaves the same whatever the pointer
    // width.
    DorsalDll dorsal(systeme.chargeur(), {{L"inpout32.dll", FamilleDll::InpOut}});
    QVERIFY(dorsal.ouvrir());
    journal.clear();
    QVERIFY(dorsal.ecrireDonnees(0x0A));
    QVERIFY(dorsal.ecrireDonnees(0xF5));
    std::uint8_t lu = 0;
    QVERIFY(dorsal.lireDonnees(lu));
    // Only the low byte of Inp32's result is the register.
    QCOMPARE(lu, std::uint8_t(0xF5));
    // Out32 receives 0x0A and 0xF5, logged in decimal as 10 and 245.
    QCOMPARE(journal, (QStringList{"Out32 378 10", "Out32 378 245", "Inp32 378"}));
}

void TestPiloteDll::aucuneBibliotheque_data()
{
    QTest::addColumn<QString>("dlls");
    QTest::addColumn<bool>("ouvert");
    // bilan is the per-DLL summary: one "name : reason" per candidate, in candidate order, joined
    // by " ; ".
    QTest::addColumn<QString>("bilan");
    QTest::newRow("aucune") << "" << true << "dlportio.dll : introuvable ; inpoutx64.dll : introuvable";
    QTest::newRow("entrées absentes")
        << "dlportio.dll=DlPortReadPortUchar;inpoutx64.dll=Inp32" << true
        << "dlportio.dll : entrée DlPortWritePortUchar absente ; inpoutx64.dll : entrée Out32 absente";
    QTest::newRow("pilote fermé") << "inpoutx64.dll=" + INPOUT.join(',') << false
                                  << "dlportio.dll : introuvable ; inpoutx64.dll : pilote non ouvert";
    // "refus" is a marker rather than a description: the test builds an empty system whose
    // dlportio.dll load fails with a detail. That detail then replaces "introuvable" in the
    // summary.
    QTest::newRow("mauvaise taille") << "refus" << true
                                     << "dlportio.dll : ce n'est pas une bibliothèque Windows 64 bits ; "
                                        "inpoutx64.dll : introuvable";
}

void TestPiloteDll::aucuneBibliotheque()
{
    QFETCH(QString, dlls);
    QFETCH(bool, ouvert);
    QFETCH(QString, bilan);

    piloteOuvert = ouvert;
    FauxSysteme systeme = dlls == "refus" ? FauxSysteme{} : systemeDecrit(dlls);
    if (dlls == "refus")
        systeme.refus[L"dlportio.dll"] = "ce n'est pas une bibliothèque Windows 64 bits";
    DorsalDll dorsal(systeme.chargeur(),
                     {{L"dlportio.dll", FamilleDll::DlPortIo}, {L"inpoutx64.dll", FamilleDll::InpOut}});
    QVERIFY(!dorsal.ouvrir());
    QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueIntrouvable);
    const QString raison = QString::fromStdString(dorsal.errorString());
    // The message begins with a fixed sentence and the summary in parentheses. It then tells how
    // the driver is installed.
    QVERIFY2(raison.startsWith("aucune bibliothèque d'accès au port utilisable (" + bilan + ")"), qPrintable(raison));
    QVERIFY2(raison.contains("installé une fois en tant qu'administrateur"), qPrintable(raison));
    QVERIFY(systeme.charges.empty());
    // No write entry may be called while candidates are being tried. The pattern catches both
    // Out32 and DlPortWritePortUchar.
    QVERIFY(!journal.filter(QRegularExpression("Out32|Write")).size());
}

void TestPiloteDll::avantOuvertureEtApresFermeture()
{
    FauxSysteme systeme = systemeDecrit("dlportio.dll=" + DLPORTIO.join(','));
    DorsalDll dorsal(systeme.chargeur());
    // Preset to 0x33 to show that a failed read leaves the caller's byte untouched.
    std::uint8_t lu = 0x33;
    QVERIFY(!dorsal.lireDonnees(lu));
    QCOMPARE(lu, std::uint8_t(0x33));
    QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueNonOuvert);
    QVERIFY(!dorsal.ecrireDonnees(1));
    QCOMPARE(QString::fromStdString(dorsal.errorString()), QString("port non ouvert (0x378)"));

    QVERIFY(dorsal.ouvrir());
    QVERIFY(dorsal.ecrireDonnees(5));
    dorsal.fermer();
    QVERIFY(!dorsal.ecrireDonnees(6));
    QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueNonOuvert);
    // The write after fermer never reaches the DLL: the register still holds 5, and only one write
    // is logged.
    QCOMPARE(registre, std::uint8_t(5));
    QCOMPARE(journal.filter("Write").size(), 1);
}

void TestPiloteDll::faceEcritEtRelit()
{
    FauxSysteme systeme = systemeDecrit("inpoutx64.dll=" + INPOUT.join(','));
    {
        auto dorsal = std::make_unique<DorsalDll>(systeme.chargeur(),
                                                  std::vector<CandidatDll>{{L"inpoutx64.dll", FamilleDll::InpOut}});
        QVERIFY(dorsal->ouvrir());
        // Ownership passes to the port facade. Installing nullptr later destroys the back end,
        // which frees its DLL.
        installerDorsal(std::move(dorsal));
    }
    journal.clear();
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0x09));
    QCOMPARE(DlPortReadPortUchar(ADRESSE_PORT), std::uint8_t(0x09));
    installerDorsal(nullptr);
    // Released without a write.
    QCOMPARE(journal, (QStringList{"Out32 378 9", "Inp32 378", "libérer inpoutx64.dll"}));
}

void TestPiloteDll::presentes()
{
    // inpoutx64.dll exports only Inp32 and dlportio.dll nothing; absente.dll is undescribed;
    // inpout32.dll is refused with a detail.
    FauxSysteme systeme = systemeDecrit("inpoutx64.dll=Inp32;dlportio.dll=");
    systeme.refus[L"inpout32.dll"] = "ce n'est pas une bibliothèque Windows 64 bits";
    const std::vector<CandidatDll> candidats{{L"dlportio.dll", FamilleDll::DlPortIo},
                                             {L"inpoutx64.dll", FamilleDll::InpOut},
                                             {L"absente.dll", FamilleDll::InpOut},
                                             {L"inpout32.dll", FamilleDll::InpOut}};
    // A DLL that is there but will not load still counts: opening says why.
    QCOMPARE(bibliothequesPresentes(systeme.chargeur(), candidats),
             (std::vector<std::string>{"dlportio.dll", "inpoutx64.dll", "inpout32.dll"}));
    // The two DLLs that loaded for the check, dlportio.dll and inpoutx64.dll, are both freed
    // again. absente.dll is left out because its load fails without a detail.
    QVERIFY(systeme.charges.empty());
    QVERIFY(journal.filter("libérer").size() == 2);
    // A system with no DLLs yields an empty list.
    QVERIFY(bibliothequesPresentes(FauxSysteme{}.chargeur(), candidats).empty());
}

void TestPiloteDll::versUtf8_data()
{
    QTest::addColumn<QString>("texte");
    QTest::newRow("ascii") << "dlportio.dll";
    QTest::newRow("accents") << "C:\\Programmes\\Éléments\\inpout32.dll";
    // A character outside the Basic Multilingual Plane takes a surrogate pair in a 16-bit wchar_t,
    // so the conversion must join the pair into one UTF-8 sequence.
    QTest::newRow("hors plan de base") << QString::fromUtf8("pilote\xF0\x9F\x94\x8C.dll");
}

void TestPiloteDll::versUtf8()
{
    QFETCH(QString, texte);
    // Round trip: wide string to UTF-8 through versUtf8, then back through fromStdString, which
    // reads UTF-8. It must give the original text.
    QCOMPARE(QString::fromStdString(moteur::versUtf8(texte.toStdWString())), texte);
}

QTEST_GUILESS_MAIN(TestPiloteDll)
#include "test_pilote_dll.moc"
