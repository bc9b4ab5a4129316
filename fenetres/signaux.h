#pragma once
// The end signals (SIGTERM, SIGINT, SIGHUP: a logout, Ctrl-C in the terminal)
// reach the event loop as a Qt signal: a run in progress is then stopped as
// Escape stops it, with 0 written, before the program ends.

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace moteur {

class GardienSignaux : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; they go back to the defaults with this object.
    explicit GardienSignaux(QObject *parent = nullptr);
    ~GardienSignaux() override;

    bool actif() const { return notificateur_ != nullptr; }

signals:
    // On the interface thread, once for each signal received.
    void finDemandee(int signal);

private:
    void lire();

    int descripteur_ = -1;
    QSocketNotifier *notificateur_ = nullptr;
};

} // namespace moteur
