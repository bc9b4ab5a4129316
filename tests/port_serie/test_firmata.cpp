// The Firmata messages without a port: pins given on the command line, the
// bytes for each write, and the reading of what a board says.
#include "port_serie/firmata.h"

#include <QtTest>

using namespace moteur;

Q_DECLARE_METATYPE(moteur::Broches)

namespace {

QByteArray enOctets(const Octets &o)
{
    return QByteArray(reinterpret_cast<const char *>(o.data()), qsizetype(o.size()));
}

Octets depuis(const QByteArray &a)
{
    return Octets(a.begin(), a.end());
}

} // namespace

class TestFirmata : public QObject
{
    Q_OBJECT
private slots:
    void broches_data();
    void broches();
    void ecriture_data();
    void ecriture();
    void modesSortie();
    void lecteur_data();
    void lecteur();
};

void TestFirmata::broches_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu"); // the pins, or a word of the refusal
    QTest::newRow("par défaut") << "8,9,10,11" << "8, 9, 10, 11";
    QTest::newRow("espaces et ordre libre") << " 2, 13 ,3,12" << "2, 13, 3, 12";
    QTest::newRow("dernière broche") << "124,125,126,127" << "124, 125, 126, 127";
    QTest::newRow("broche 0") << "0,9,10,11" << "liaison série";
    QTest::newRow("broche 1") << "8,9,1,11" << "liaison série";
    QTest::newRow("répétée") << "8,9,8,11" << "deux fois";
    QTest::newRow("trois") << "8,9,10" << "quatre";
    QTest::newRow("cinq") << "8,9,10,11,12" << "quatre";
    QTest::newRow("vide") << "" << "quatre";
    QTest::newRow("case vide") << "8,,10,11" << "n'est pas un numéro";
    QTest::newRow("lettre") << "8,9,A0,11" << "n'est pas un numéro";
    QTest::newRow("négatif") << "8,9,-10,11" << "n'est pas un numéro";
    QTest::newRow("trop grande") << "8,9,10,128" << "n'existe pas";
    QTest::newRow("très grande") << "8,9,10,99999999999" << "n'existe pas";
}

void TestFirmata::broches()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    std::string erreur;
    const std::optional<Broches> b = analyserBroches(texte.toStdString(), &erreur);
    if (b) {
        QCOMPARE(QString::fromStdString(texteBroches(*b)), attendu);
        return;
    }
    QVERIFY2(QString::fromStdString(erreur).contains(attendu), erreur.c_str());
}

void TestFirmata::ecriture_data()
{
    QTest::addColumn<Broches>("broches");
    QTest::addColumn<int>("octet");
    QTest::addColumn<QByteArray>("messages");
    const Broches defaut = BROCHES_PAR_DEFAUT;
    QTest::newRow("0") << defaut << 0x00 << QByteArray("\x91\x00\x00", 3);
    QTest::newRow("15") << defaut << 0x0F << QByteArray("\x91\x0F\x00", 3);
    QTest::newRow("D0 et D2") << defaut << 0x05 << QByteArray("\x91\x05\x00", 3);
    QTest::newRow("bits 4 à 7 seuls") << defaut << 0xF0 << QByteArray("\x91\x00\x00", 3);
    QTest::newRow("bits 4 à 7 et D1 D3") << defaut << 0xFA << QByteArray("\x91\x0A\x00", 3);
    QTest::newRow("ordre inversé") << Broches{11, 10, 9, 8} << 0x01 << QByteArray("\x91\x08\x00", 3);
    // Pin 7 is the port's eighth bit: it goes in the second data byte.
    QTest::newRow("sur deux ports") << Broches{6, 7, 8, 9} << 0x0F << QByteArray("\x90\x40\x01\x91\x03\x00", 6);
    QTest::newRow("sur deux ports, 0") << Broches{6, 7, 8, 9} << 0x00 << QByteArray("\x90\x00\x00\x91\x00\x00", 6);
    QTest::newRow("ports dans l'ordre") << Broches{13, 2, 12, 3} << 0x06
                                        << QByteArray("\x90\x04\x00\x91\x10\x00", 6);
    QTest::newRow("quatre ports") << Broches{2, 20, 40, 127} << 0xFF
                                  << QByteArray("\x90\x04\x00\x92\x10\x00\x95\x01\x00\x9F\x00\x01", 12);
}

void TestFirmata::ecriture()
{
    QFETCH(Broches, broches);
    QFETCH(int, octet);
    QFETCH(QByteArray, messages);
    QCOMPARE(enOctets(firmata::messagesEcriture(std::uint8_t(octet), broches)).toHex(' '), messages.toHex(' '));
}

void TestFirmata::modesSortie()
{
    QCOMPARE(enOctets(firmata::modesSortie(BROCHES_PAR_DEFAUT)).toHex(' '),
             QByteArray("f4 08 01 f4 09 01 f4 0a 01 f4 0b 01"));
}

void TestFirmata::lecteur_data()
{
    QTest::addColumn<QByteArray>("flux");
    QTest::addColumn<QString>("version");       // "" when none was read
    QTest::addColumn<QString>("micrologiciel"); // "" when none was read
    QTest::addColumn<QString>("sorties");       // one 0/1 per pin; "-" when none was read

    const QByteArray version("\xF9\x02\x05", 3);
    const QByteArray nom("\xF0\x79\x02\x05S\x00t\x00\xF7", 9);
    // Pins 0 and 1 without a mode; 2 input and output; 3 analog input only.
    const QByteArray capacites("\xF0\x6C\x7F\x7F\x00\x01\x01\x01\x7F\x02\x0A\x7F\xF7", 13);

    QTest::newRow("au démarrage") << version + nom << "2.5" << "St" << "-";
    QTest::newRow("capacités") << capacites << "" << "" << "0010";
    QTest::newRow("texte avant") << QByteArray("Bonjour\r\n") + version << "2.5" << "" << "-";
    QTest::newRow("rapports mêlés") << QByteArray("\x91\x05\x00\xE0\x10\x07", 6) + version + nom << "2.5" << "St"
                                    << "-";
    QTest::newRow("version 2.6") << QByteArray("\xF9\x02\x06", 3) << "2.6" << "" << "-";
    QTest::newRow("version coupée") << QByteArray("\xF9\x02", 2) << "" << "" << "-";
    QTest::newRow("version interrompue") << QByteArray("\xF9\x02\x91\x01\x00", 5) << "" << "" << "-";
    QTest::newRow("sysex interrompu") << QByteArray("\xF0\x79\x02\x05S", 5) + version << "2.5" << "" << "-";
    QTest::newRow("sysex inconnu") << QByteArray("\xF0\x71\x41\x00\xF7", 5) + version << "2.5" << "" << "-";
    QTest::newRow("sysex vide") << QByteArray("\xF0\xF7", 2) << "" << "" << "-";
    QTest::newRow("octets de données seuls") << QByteArray("\x02\x05\x7F", 3) << "" << "" << "-";
}

void TestFirmata::lecteur()
{
    QFETCH(QByteArray, flux);
    QFETCH(QString, version);
    QFETCH(QString, micrologiciel);
    QFETCH(QString, sorties);
    // The same whole and a byte at a time: the serial line cuts anywhere.
    for (const bool parOctet : {false, true}) {
        firmata::LecteurFirmata l;
        if (parOctet) {
            for (const char c : flux)
                l.ajouter(Octets{std::uint8_t(c)});
        } else {
            l.ajouter(depuis(flux));
        }
        QCOMPARE(l.version() ? QStringLiteral("%1.%2").arg(l.version()->majeure).arg(l.version()->mineure)
                             : QString(),
                 version);
        QCOMPARE(l.micrologiciel() ? QString::fromStdString(*l.micrologiciel()) : QString(), micrologiciel);
        QString s = QStringLiteral("-");
        if (l.sorties()) {
            s.clear();
            for (const bool sortie : *l.sorties())
                s += sortie ? QLatin1Char('1') : QLatin1Char('0');
        }
        QCOMPARE(s, sorties);
    }
}

QTEST_GUILESS_MAIN(TestFirmata)
#include "test_firmata.moc"
