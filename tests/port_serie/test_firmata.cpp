// The Firmata messages without a port: pins given on the command line, the
// bytes for each write, and the reading of what a board says.
#include "port_serie/firmata.h"

#include <QtTest>

using namespace moteur;

// Registers the pin list with Qt's meta-type system so that it can be a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(moteur::Broches)

namespace {

// Copies the bytes into a QByteArray with the same bit patterns, so that expected and actual
// messages can be printed with toHex and compared byte by byte.
QByteArray enOctets(const Octets &o)
{
    return QByteArray(reinterpret_cast<const char *>(o.data()), qsizetype(o.size()));
}

// Builds an Octets from a QByteArray, one element per byte, to feed recorded streams to the
// reader.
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
    void ecritureCasserAvantFaire_data();
    void ecritureCasserAvantFaire();
    void sorties_data();
    void sorties();
    void modesSortie();
    void lecteur_data();
    void lecteur();
};

// Each row gives the command-line text and either the formatted pin list or a word the refusal
// must contain. The rows accept pins 2 to 127, and only exactly four distinct ones.
void TestFirmata::broches_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu"); // the pins, or a word of the refusal
    QTest::newRow("par défaut") << "8,9,10,11"
                                << "8, 9, 10, 11";
    QTest::newRow("espaces et ordre libre") << " 2, 13 ,3,12"
                                            << "2, 13, 3, 12";
    QTest::newRow("dernière broche") << "124,125,126,127"
                                     << "124, 125, 126, 127";
    QTest::newRow("broche 0") << "0,9,10,11"
                              << "liaison série";
    QTest::newRow("broche 1") << "8,9,1,11"
                              << "liaison série";
    QTest::newRow("répétée") << "8,9,8,11"
                             << "deux fois";
    QTest::newRow("trois") << "8,9,10"
                           << "quatre";
    QTest::newRow("cinq") << "8,9,10,11,12"
                          << "quatre";
    QTest::newRow("vide") << ""
                          << "quatre";
    QTest::newRow("case vide") << "8,,10,11"
                               << "n'est pas un numéro";
    QTest::newRow("lettre") << "8,9,A0,11"
                            << "n'est pas un numéro";
    QTest::newRow("négatif") << "8,9,-10,11"
                             << "n'est pas un numéro";
    QTest::newRow("trop grande") << "8,9,10,128"
                                 << "n'existe pas";
    // A number far beyond any int is still refused as a pin that does not exist, not as a
    // malformed number.
    QTest::newRow("très grande") << "8,9,10,99999999999"
                                 << "n'existe pas";
}

// When parsing succeeds, the formatted list must equal the expected text, so a row expecting a
// refusal fails here if its text is accepted. Otherwise only a substring of the error is checked,
// which leaves the rest of its wording free.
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

// Bit n of the byte drives broches[n]. Each message is 0x90 plus the port (pin / 8), then bits 0
// to 6 of that port's value, then bit 7 in a third byte, as ecritureCasserAvantFaire decodes them.
void TestFirmata::ecriture_data()
{
    QTest::addColumn<Broches>("broches");
    QTest::addColumn<int>("avant"); // the byte on the pins before; -1 when unknown
    QTest::addColumn<int>("octet");
    QTest::addColumn<QByteArray>("messages");
    const Broches defaut = BROCHES_PAR_DEFAUT;
    // One port: one message, whatever was there before.
    QTest::newRow("0") << defaut << -1 << 0x00 << QByteArray("\x91\x00\x00", 3);
    QTest::newRow("15") << defaut << 0x00 << 0x0F << QByteArray("\x91\x0F\x00", 3);
    // Lines fall and rise at once here, yet one port still takes a single message.
    QTest::newRow("D0 et D2") << defaut << 0x0A << 0x05 << QByteArray("\x91\x05\x00", 3);
    QTest::newRow("le même octet") << defaut << 0x05 << 0x05 << QByteArray("\x91\x05\x00", 3);
    // The default pins use only bits 0 to 3, so the upper nibble has no pin and is dropped, giving
    // 0x00.
    QTest::newRow("bits 4 à 7 seuls") << defaut << 0x0F << 0xF0 << QByteArray("\x91\x00\x00", 3);
    QTest::newRow("bits 4 à 7 et D1 D3") << defaut << 0xF0 << 0xFA << QByteArray("\x91\x0A\x00", 3);
    // With the list reversed, bit 0 drives pin 11, which is bit 3 of port 1, hence 0x08.
    QTest::newRow("ordre inversé") << Broches{11, 10, 9, 8} << 0x00 << 0x01 << QByteArray("\x91\x08\x00", 3);
    // Pin 7 is the port's eighth bit: it goes in the second data byte.
    QTest::newRow("sur deux ports, tout monte")
        << Broches{6, 7, 8, 9} << 0x00 << 0x0F << QByteArray("\x90\x40\x01\x91\x03\x00", 6);
    // Nothing rises, so no second message follows the clearing of both ports.
    QTest::newRow("sur deux ports, tout tombe")
        << Broches{6, 7, 8, 9} << 0x0F << 0x00 << QByteArray("\x90\x00\x00\x91\x00\x00", 6);
    // 0x06 to 0x09 on pins 8, 9, 2, 3: pins 9 and 2 fall first, then 8 and 3 rise.
    QTest::newRow("06 puis 09 sur deux ports")
        << Broches{8, 9, 2, 3} << 0x06 << 0x09 << QByteArray("\x90\x00\x00\x91\x00\x00\x90\x08\x00\x91\x01\x00", 12);
    // Only port 1 has a falling line (pin 8) and only port 0 a rising one (pin 3), so each phase
    // sends one message.
    QTest::newRow("une ligne tombe, une monte")
        << Broches{8, 9, 2, 3} << 0x01 << 0x08 << QByteArray("\x91\x00\x00\x90\x08\x00", 6);
    // With only a rise there is no clearing phase, and port 1's message keeps pin 8 on beside pin
    // 9, giving 0x03.
    QTest::newRow("seule la hausse") << Broches{8, 9, 2, 3} << 0x01 << 0x03 << QByteArray("\x91\x03\x00", 3);
    // Pin 3 falls while pin 2 stays, so port 0 goes to 0x04 and port 1, unchanged, is not sent.
    QTest::newRow("une tombe, l'autre reste") << Broches{8, 9, 2, 3} << 0x0C << 0x04 << QByteArray("\x90\x04\x00", 3);
    // The upper bits of the previous byte are ignored too, so 0xF6 behaves as 0x06.
    QTest::newRow("bits 4 à 7 ignorés") << Broches{8, 9, 2, 3} << 0xF6 << 0x09
                                        << QByteArray("\x90\x00\x00\x91\x00\x00\x90\x08\x00\x91\x01\x00", 12);
    // With no change, each port is still sent once with its present lines.
    QTest::newRow("le même octet, chaque port")
        << Broches{8, 9, 2, 3} << 0x06 << 0x06 << QByteArray("\x90\x04\x00\x91\x02\x00", 6);
    // Unknown levels (just opened): every port cleared, then the lines set.
    QTest::newRow("inconnu puis 0") << Broches{8, 9, 2, 3} << -1 << 0x00 << QByteArray("\x90\x00\x00\x91\x00\x00", 6);
    // 0x05 drives pins 8 and 2: after both ports are cleared, port 0 gets 0x04 and port 1 gets
    // 0x01.
    QTest::newRow("inconnu puis 05") << Broches{8, 9, 2, 3} << -1 << 0x05
                                     << QByteArray("\x90\x00\x00\x91\x00\x00\x90\x04\x00\x91\x01\x00", 12);
    // Messages follow rising port numbers, not list order: pin 13 is listed first, yet port 0 goes
    // first.
    QTest::newRow("ports dans l'ordre") << Broches{13, 2, 12, 3} << 0x00 << 0x06
                                        << QByteArray("\x90\x04\x00\x91\x10\x00", 6);
    // Pin 127 is bit 7 of port 15, so its only bit lands in the third byte: 0x9F 0x00 0x01.
    QTest::newRow("quatre ports") << Broches{2, 20, 40, 127} << 0x00 << 0xFF
                                  << QByteArray("\x90\x04\x00\x92\x10\x00\x95\x01\x00\x9F\x00\x01", 12);
}

void TestFirmata::ecriture()
{
    QFETCH(Broches, broches);
    QFETCH(int, avant);
    QFETCH(int, octet);
    QFETCH(QByteArray, messages);
    // -1 in the table maps to an empty optional, the unknown previous byte.
    const std::optional<std::uint8_t> a = avant < 0 ? std::nullopt : std::optional<std::uint8_t>(std::uint8_t(avant));
    // Comparing space-separated hex text makes a failure show which byte differs.
    QCOMPARE(enOctets(firmata::messagesEcriture(std::uint8_t(octet), broches, a)).toHex(' '), messages.toHex(' '));
}

// Every transition, on pins over two or more ports, played on a board that
// applies each message pin by pin (in either order, as a board that does not
// set a port in one go would): no line rises while one that falls is still
// on, no state holds a line that neither byte holds, and the end is the byte.
void TestFirmata::ecritureCasserAvantFaire_data()
{
    QTest::addColumn<Broches>("broches");
    QTest::addColumn<bool>("inconnu"); // levels unknown before: every start tried
    QTest::newRow("8, 9, 2, 3") << Broches{8, 9, 2, 3} << false;
    QTest::newRow("6, 7, 8, 9") << Broches{6, 7, 8, 9} << false;
    QTest::newRow("quatre ports") << Broches{2, 20, 40, 127} << false;
    QTest::newRow("8, 9, 2, 3, niveaux inconnus") << Broches{8, 9, 2, 3} << true;
}

void TestFirmata::ecritureCasserAvantFaire()
{
    QFETCH(Broches, broches);
    QFETCH(bool, inconnu);
    // All 256 transitions of the four-bit byte are tried. In the unknown case the messages ignore
    // avant, so the same messages must hold from every starting state.
    for (unsigned avant = 0; avant < 16; ++avant) {
        for (unsigned apres = 0; apres < 16; ++apres) {
            const Octets m = firmata::messagesEcriture(std::uint8_t(apres), broches,
                                                       inconnu ? std::nullopt
                                                               : std::optional<std::uint8_t>(std::uint8_t(avant)));
            // Every message is three bytes, and the decoding below steps by three.
            QCOMPARE(m.size() % 3, std::size_t(0));
            // The pins of each message are applied in both list orders, covering a board that sets
            // them in either sequence.
            for (const bool croissant : {true, false}) {
                // Bit n of lignes is the simulated level of broches[n], starting from the previous
                // byte.
                unsigned lignes = avant;
                const auto verifier = [&] {
                    const unsigned montent = apres & ~avant, tombent = avant & ~apres;
                    const QString cas = QStringLiteral("%1 -> %2, état %3").arg(avant).arg(apres).arg(lignes);
                    // No line outside both bytes may ever be on; for 0x01 to 0x08, only bits 0 and
                    // 3 may be.
                    QVERIFY2((lignes & ~(avant | apres)) == 0, qPrintable(cas));
                    // Break before make: for 0x06 to 0x09, montent is 0x09 and tombent 0x06, so a
                    // state such as 0x0E, with bit 3 up while bits 1 and 2 are still up, fails.
                    QVERIFY2(!(lignes & montent) || !(lignes & tombent), qPrintable(cas));
                };
                for (std::size_t i = 0; i < m.size(); i += 3) {
                    QCOMPARE(m[i] & 0xF0, 0x90);
                    const int port = m[i] & 0x0F;
                    // Rebuilds the port's eight bits from the seven-bit first data byte and the
                    // second data byte shifted left by seven.
                    const unsigned valeur = unsigned(m[i + 1]) | (unsigned(m[i + 2]) << 7);
                    for (std::size_t k = 0; k < 4; ++k) {
                        const std::size_t n = croissant ? k : 3 - k;
                        // Only pins on the message's port change; the others keep their level.
                        if (broches[n] / 8 != port)
                            continue;
                        if (valeur & (1u << (broches[n] % 8)))
                            lignes |= 1u << n;
                        else
                            lignes &= ~(1u << n);
                        // The check runs after each single pin, since every intermediate state
                        // could appear on the board.
                        verifier();
                    }
                }
                // After all the messages, in either order, the lines must equal the requested
                // byte.
                QCOMPARE(lignes, apres);
            }
        }
    }
}

void TestFirmata::sorties_data()
{
    QTest::addColumn<QString>("sorties"); // one 0/1 per pin, from pin 0
    QTest::addColumn<QString>("texte");
    // Output pins are listed as ranges with "à", joined by commas, with "et" before the last.
    QTest::newRow("Uno") << "00111111111111111111"
                         << "2 à 19";
    // A run of two, 20 and 21, is written as two pins rather than as a range.
    QTest::newRow("trous") << "0011111111111111000011001"
                           << "2 à 15, 20, 21 et 24";
    QTest::newRow("deux seules") << "000100001"
                                 << "3 et 8";
    // Pins 0 and 1 are not listed even when marked as outputs, so this row gives "aucune".
    QTest::newRow("liaison série seule") << "11"
                                         << "aucune";
    QTest::newRow("rien") << ""
                          << "aucune";
}

void TestFirmata::sorties()
{
    QFETCH(QString, sorties);
    QFETCH(QString, texte);
    std::vector<bool> s;
    // Any character other than '1' counts as no output.
    for (const QChar c : sorties)
        s.push_back(c == QLatin1Char('1'));
    QCOMPARE(QString::fromStdString(firmata::texteSorties(s)), texte);
}

void TestFirmata::modesSortie()
{
    // One three-byte message per pin, in list order, with the pin number as its middle byte.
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
    // After two version bytes, each character of the name comes as a pair of seven-bit bytes: 'S'
    // and 't', each followed by 0x00.
    const QByteArray nom("\xF0\x79\x02\x05S\x00t\x00\xF7", 9);
    // Pins 0 and 1 without a mode; 2 input and output; 3 analog input only.
    const QByteArray capacites("\xF0\x6C\x7F\x7F\x00\x01\x01\x01\x7F\x02\x0A\x7F\xF7", 13);

    QTest::newRow("au démarrage") << version + nom << "2.5"
                                  << "St"
                                  << "-";
    // Each pin's list ends at 0x7F; only pin 2 has an output mode, which gives 0010.
    QTest::newRow("capacités") << capacites << ""
                               << ""
                               << "0010";
    QTest::newRow("texte avant") << QByteArray("Bonjour\r\n") + version << "2.5"
                                 << ""
                                 << "-";
    // A digital and an analog report before the version are skipped without disturbing it.
    QTest::newRow("rapports mêlés") << QByteArray("\x91\x05\x00\xE0\x10\x07", 6) + version + nom << "2.5"
                                    << "St"
                                    << "-";
    QTest::newRow("version 2.6") << QByteArray("\xF9\x02\x06", 3) << "2.6"
                                 << ""
                                 << "-";
    QTest::newRow("version coupée") << QByteArray("\xF9\x02", 2) << ""
                                    << ""
                                    << "-";
    // A byte with its high bit set cuts the version short, and no version is kept.
    QTest::newRow("version interrompue") << QByteArray("\xF9\x02\x91\x01\x00", 5) << ""
                                         << ""
                                         << "-";
    // An unfinished sysex is dropped when the version byte arrives, and the version still reads.
    QTest::newRow("sysex interrompu") << QByteArray("\xF0\x79\x02\x05S", 5) + version << "2.5"
                                      << ""
                                      << "-";
    // An unknown sysex is skipped with all its data bytes, up to its end byte.
    QTest::newRow("sysex inconnu") << QByteArray("\xF0\x71\x41\x00\xF7", 5) + version << "2.5"
                                   << ""
                                   << "-";
    QTest::newRow("sysex vide") << QByteArray("\xF0\xF7", 2) << ""
                                << ""
                                << "-";
    // Data bytes with no command byte before them are ignored.
    QTest::newRow("octets de données seuls") << QByteArray("\x02\x05\x7F", 3) << ""
                                             << ""
                                             << "-";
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
            // Feeding one byte per call checks that the reader keeps partial messages between
            // calls.
            for (const char c : flux)
                l.ajouter(Octets{std::uint8_t(c)});
        } else {
            l.ajouter(depuis(flux));
        }
        QCOMPARE(l.version() ? QStringLiteral("%1.%2").arg(l.version()->majeure).arg(l.version()->mineure) : QString(),
                 version);
        QCOMPARE(l.micrologiciel() ? QString::fromStdString(*l.micrologiciel()) : QString(), micrologiciel);
        // "-" means no capability reply was read; an empty pin list would instead give "".
        QString s = QStringLiteral("-");
        if (l.sorties()) {
            s.clear();
            for (const bool sortie : *l.sorties())
                s += sortie ? QLatin1Char('1') : QLatin1Char('0');
        }
        QCOMPARE(s, sorties);
    }
}

// Runs the tests under a core application, so no window system is needed.
QTEST_GUILESS_MAIN(TestFirmata)
#include "test_firmata.moc"
