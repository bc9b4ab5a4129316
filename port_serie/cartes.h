#pragma once
// The serial ports of the PC, as the board chooser and --port auto see them.

#include "port/port.h"
#include "port_serie/firmata.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace moteur {

struct PortSerie
{
    std::string chemin;  // what opens it: /dev/ttyACM0, COM3
    QString nom;         // ttyACM0, COM3
    QString description; // as the system names the device
    QString fabricant;
    std::optional<std::uint16_t> vendeur; // USB identity, when it is a USB device
    std::optional<std::uint16_t> produit;
};

// The serial ports present, in the system's order.
std::vector<PortSerie> portsSerie();

// Whether the folder of device nodes `dev` holds a USB serial device
// (ttyACMn or ttyUSBn), the only kind an Arduino identity comes on under
// Linux; elsewhere, true.
bool peripheriqueSerieUsbPresent(const char *dev = "/dev");

// For --port auto: portsSerie(), or nothing at once where no USB serial
// device is plugged in. Reading the system's list of serial ports takes
// milliseconds at start-up, for dozens of ports no board comes on.
std::vector<PortSerie> portsCartesPossibles();

// "2341:0043", or "" for a port that is not on USB.
QString identiteUsb(const PortSerie &port);

// Arduino's own USB vendor identities (0x2341, 0x2A03).
bool identiteArduino(const PortSerie &port);

// Makes the back end of a board on `chemin`, not yet opened.
using FabriqueCarte = std::function<std::unique_ptr<DorsalPort>(const std::string &chemin)>;

// For --port auto: the first of `ports` with an Arduino identity that opens
// in Firmata, opened; nullptr when none does. No other serial device is
// opened: opening a port restarts what is behind it.
std::unique_ptr<DorsalPort> ouvrirCarteArduino(const std::vector<PortSerie> &ports, const FabriqueCarte &fabrique);

} // namespace moteur
