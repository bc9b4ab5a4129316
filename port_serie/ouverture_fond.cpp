#include "port_serie/ouverture_fond.h"

#include "port_serie/passage.h"

namespace moteur {

OuvertureEnFond::OuvertureEnFond(std::function<void()> ouvrir, std::shared_ptr<Interruption> interruption,
                                 QObject *parent)
    : QObject(parent), interruption_(std::move(interruption))
{
    fil_ = std::thread([this, ouvrir = std::move(ouvrir)] {
        ouvrir();
        {
            std::lock_guard<std::mutex> garde(verrou_);
            finie_ = true;
        }
        fin_.notify_all();
        // Dropped with this object if it goes first: its destructor waits
        // for this thread, then removes what is still queued for it.
        confierAuFil(this, [this] { emit terminee(); });
    });
}

OuvertureEnFond::~OuvertureEnFond()
{
    interrompre();
    if (fil_.joinable())
        fil_.join();
}

void OuvertureEnFond::interrompre()
{
    if (interruption_)
        interruption_->demander();
}

bool OuvertureEnFond::finie() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return finie_;
}

void OuvertureEnFond::attendreFin()
{
    std::unique_lock<std::mutex> garde(verrou_);
    fin_.wait(garde, [this] { return finie_; });
}

} // namespace moteur
