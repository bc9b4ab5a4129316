/*
 * Lists the PC's serial ports through Qt and picks, for an automatic choice, the first Arduino
 * board that opens. portsCartesPossibles first scans the device folder on Linux, so the slower
 * port listing is skipped when no USB serial node exists. ouvrirCarteArduino then tries only ports
 * whose USB vendor identity is Arduino's, builds each back end through the given factory, and
 * keeps the first one that opens.
 */
#include "port_serie/cartes.h"

#include <QSerialPortInfo>

#include <cstring>

#ifdef __linux__
#include <dirent.h>
#endif

namespace moteur {

std::vector<PortSerie> portsSerie()
{
    std::vector<PortSerie> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        PortSerie p;
#ifdef _WIN32
        // On Windows the port name itself, such as COM3, is what opens it; elsewhere the full
        // device path is used.
        p.chemin = info.portName().toStdString();
#else
        p.chemin = info.systemLocation().toStdString();
#endif
        p.nom = info.portName();
        p.description = info.description();
        p.fabricant = info.manufacturer();
        if (info.hasVendorIdentifier())
            p.vendeur = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            p.produit = info.productIdentifier();
        ports.push_back(std::move(p));
    }
    return ports;
}

bool peripheriqueSerieUsbPresent([[maybe_unused]] const char *dev)
{
#ifdef __linux__
    // The kernel names the nodes it makes: cdc_acm ttyACMn, the USB-serial
    // drivers ttyUSBn. A folder that cannot be read tells nothing: look.
    DIR *dossier = opendir(dev);
    if (!dossier)
        return true;
    bool present = false;
    while (const dirent *entree = readdir(dossier)) {
        // A six-character prefix match, so ttyACM0 and ttyUSB12 both count.
        if (std::strncmp(entree->d_name, "ttyACM", 6) == 0 || std::strncmp(entree->d_name, "ttyUSB", 6) == 0) {
            present = true;
            break;
        }
    }
    closedir(dossier);
    return present;
#else
    return true;
#endif
}

std::vector<PortSerie> portsCartesPossibles()
{
    if (!peripheriqueSerieUsbPresent())
        return {};
    return portsSerie();
}

QString identiteUsb(const PortSerie &port)
{
    if (!port.vendeur)
        return QString();
    // Four zero-padded hex digits: vendor 0x2341 with product 0x43 gives "2341:0043".
    const auto hex = [](std::uint16_t n) { return QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0')); };
    return port.produit ? hex(*port.vendeur) + QLatin1Char(':') + hex(*port.produit) : hex(*port.vendeur);
}

bool identiteArduino(const PortSerie &port)
{
    return port.vendeur && (*port.vendeur == 0x2341 || *port.vendeur == 0x2A03);
}

std::unique_ptr<DorsalPort> ouvrirCarteArduino(const std::vector<PortSerie> &ports, const FabriqueCarte &fabrique)
{
    for (const PortSerie &port : ports) {
        if (!identiteArduino(port))
            continue;
        // A back end that fails to open is destroyed when carte leaves scope, and the loop moves
        // on to the next Arduino port.
        std::unique_ptr<DorsalPort> carte = fabrique(port.chemin);
        if (carte && carte->ouvrir())
            return carte;
    }
    return nullptr;
}

} // namespace moteur
