#pragma once
// A back end opened on a thread of its own: a board takes seconds to answer,
// and meanwhile the thread that asked goes on with its events (a progress
// dialog's "Annuler", an end signal) and may cut the opening short.

#include "port_serie/dorsal_firmata.h"

#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace moteur {

class OuvertureEnFond : public QObject
{
    Q_OBJECT
public:
    // Runs `ouvrir` on a thread of its own at once. The boards it opens were
    // made with `interruption`, which interrompre() sets. What it opens it
    // leaves where the caller reads it once finie() (captured by reference).
    OuvertureEnFond(std::function<void()> ouvrir, std::shared_ptr<Interruption> interruption,
                    QObject *parent = nullptr);
    // Interrupts an opening still running and waits for its end.
    ~OuvertureEnFond() override;

    OuvertureEnFond(const OuvertureEnFond &) = delete;
    OuvertureEnFond &operator=(const OuvertureEnFond &) = delete;

    void interrompre();
    bool finie() const;
    // Waits for the end, without events: tens of milliseconds once a board's
    // opening is interrupted.
    void attendreFin();

signals:
    // On the thread that made this object, once `ouvrir` returned.
    void terminee();

private:
    std::shared_ptr<Interruption> interruption_;
    mutable std::mutex verrou_;
    std::condition_variable fin_;
    bool finie_ = false;
    std::thread fil_;
};

} // namespace moteur
