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
// sets errno on failure, as the system does. The claim may run them on a
// helper thread, so they must not depend on the calling thread.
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
    // The claim waits at most `delaiRevendication` for another user of the
    // port to let it go; after that ouvrir() fails with DelaiDepasse.
    explicit DorsalPpdev(std::string chemin, AppelsPpdev appels = appelsSysteme(),
                         std::chrono::milliseconds delaiRevendication = std::chrono::seconds(2));
    ~DorsalPpdev() override;

    DorsalPpdev(const DorsalPpdev &) = delete;
    DorsalPpdev &operator=(const DorsalPpdev &) = delete;

    std::string nom() const override { return chemin_; }
    // Opens and claims the port exclusively; writes nothing.
    bool ouvrir() override;
    bool lireDonnees(std::uint8_t &octet) override;
    // The first write after the claim also turns the data lines to output.
    bool ecrireDonnees(std::uint8_t octet) override;
    // Releases and closes without writing; does nothing when not open.
    void fermer() override;

private:
    int appelIoctl(unsigned long requete, void *argument);
    void erreurSysteme(int numero, const char *etape);
    bool pret(const char *etape);

    std::string chemin_;
    AppelsPpdev appels_;
    std::chrono::milliseconds delaiRevendication_;
    int fd_ = -1;
    bool revendique_ = false;
    bool enSortie_ = false;
};

// The parallel port devices present, /dev/parport0 first.
std::vector<std::string> peripheriquesParalleles();

// The /dev/parportN paths named by `entrees` (names found in /dev), in
// numeric order: /dev/parport2 before /dev/parport10.
std::vector<std::string> peripheriquesParmi(const std::vector<std::string> &entrees);

} // namespace moteur
