#pragma once
// Device window "Dispositif": a picture of the bench, the list of its
// modules and the maker's logo. Purely informative; it never touches the
// port. One instance for the whole run: closing it destroys its controls,
// and the next request builds them again from the layout.

#include <QPointer>
#include <QWidget>

namespace moteur {

class Dispositif : public QWidget
{
    Q_OBJECT
public:
    explicit Dispositif(QWidget *parent = nullptr);
    ~Dispositif() override;

    // Shows the window without blocking; rebuilt at its stored position when
    // it was closed, else only brought to the front.
    void afficherFenetre();

    // True while the window's controls exist, from a show to the next close.
    bool estCharge() const { return !controles_.isNull(); }

protected:
    void closeEvent(QCloseEvent *evenement) override;

private:
    void construireControles();
    void decharger();
    void Image_Click();

    // Parent of every control, so that unloading is one deletion.
    QPointer<QWidget> controles_;
    // The controls of the last close, until their deferred deletion: a click
    // on a picture closes the window from inside that picture's handler.
    QPointer<QWidget> anciensControles_;
};

} // namespace moteur
