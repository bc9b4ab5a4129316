#pragma once
// Wakes the views that follow the journal of writes and sleep while nothing
// is written: the first write after a request posts one signal to the
// interface thread.

#include <QObject>

namespace moteur {

class ReveilJournal : public QObject
{
    Q_OBJECT
public:
    // Becomes the port's waker for as long as it lives.
    explicit ReveilJournal(QObject *parent = nullptr);
    ~ReveilJournal() override;

signals:
    // On the interface thread, after a write that a sleeping reader asked for.
    void ecritureArrivee();
};

} // namespace moteur
