#pragma once
// Tells the user, in French, when the port fails while the program runs: a
// read or a write that did not reach the lines must not pass for done.

#include "port/port.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

namespace moteur {

class SignaleurDefauts : public QObject
{
    Q_OBJECT
public:
    explicit SignaleurDefauts(QObject *parent = nullptr);
    ~SignaleurDefauts() override; // uninstalls the handler

    // Becomes the port's fault handler. Faults may come from any thread; the
    // message is shown on the interface thread, without blocking it.
    void installer();

    // The message for a fault on `nom`; `repete` when the port had already failed.
    static QString message(const QString &nom, const QString &raison, bool repete);

    QMessageBox *boiteOuverte() const { return boite_; }
    int nombreDefauts() const { return defauts_; }

signals:
    void defautSignale(const QString &message);

private:
    void signaler(const QString &nom, const QString &raison);

    QPointer<QMessageBox> boite_;
    int defauts_ = 0;
};

} // namespace moteur
