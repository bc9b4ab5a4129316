#pragma once
// Linux back end: the data register of /dev/parportN through the ppdev driver.

#include "port/port.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace moteur {

// The system calls the back end makes; tests replace them to check the order
// of the calls and the mapping of errno without hardware. Each returns -1 and
// sets errno on failure, as the system does.
struct AppelsPpdev
{
    std::function<int(const char *chemin, int drapeaux)> ouvrir;
    std::function<int(int fd, unsigned long requete, void *argument)> ioctl;
    std::function<int(int fd)> fermer;
};

// The real open(2), ioctl(2) and close(2).
AppelsPpdev appelsSysteme();

class DorsalPpdev : public DorsalPort
{
public:
    explicit DorsalPpdev(std::string chemin, AppelsPpdev appels = appelsSysteme(),
                         std::chrono::milliseconds delaiRevendication = std::chrono::seconds(2));
    ~DorsalPpdev() override;

    std::string nom() const override { return chemin_; }
    bool ouvrir() override;
    bool lireDonnees(std::uint8_t &octet) override;
    bool ecrireDonnees(std::uint8_t octet) override;
    void fermer() override;

private:
    std::string chemin_;
    AppelsPpdev appels_;
    std::chrono::milliseconds delaiRevendication_;
    int fd_ = -1;
    bool revendique_ = false;
};

// The parallel port devices present, /dev/parport0 first.
std::vector<std::string> peripheriquesParalleles();

} // namespace moteur
