#pragma once
// "Mesurer sur le banc": a guided measurement of the needle. Once the user
// confirms, BOBINE 1 alone is fed, then BOBINE 2 alone, so that the needle
// swings in one coil's field; the user times its small oscillations and
// compares two successive swings, and types both figures. Written through
// the port facade, on whatever port is in use; whatever way the measurement
// ends, the lines get back the byte they held before it.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace moteur {

class MesureSurBanc : public QDialog
{
    Q_OBJECT
public:
    // BOBINE 1 alone (field north), then BOBINE 2 alone (field east):
    // relays at rest, direct currents.
    static constexpr std::uint8_t OCTET_BOBINE_1 = 0x02;
    static constexpr std::uint8_t OCTET_BOBINE_2 = 0x04;

    enum class Etape { Confirmation, Bobine1, Bobine2 };

    // `executionEnCours`: a sequence run holds the lines; nothing is
    // written then.
    explicit MesureSurBanc(std::function<bool()> executionEnCours, QWidget *parent = nullptr);
    // Gives the lines their byte back if the measurement is still under way.
    ~MesureSurBanc() override;

    Etape etape() const;
    // The figures typed, once accepted.
    QString periode() const;
    QString rapport() const;

    // Any end (accepted, "Annuler", Escape, closed): the lines get back the
    // byte they held before the first write.
    void done(int resultat) override;

private:
    void commencer();
    void suivant();
    void recommencer();
    void valider();
    void montrer(Etape etape);
    void restaurer();

    std::function<bool()> executionEnCours_;
    // The byte on the lines before the measurement wrote; set while the
    // lines hold the measurement's.
    std::optional<std::uint8_t> octetUtilisateur_;
    QStackedWidget *pages_ = nullptr;
    QLineEdit *periode_ = nullptr;
    QLineEdit *rapport_ = nullptr;
    QLabel *message_ = nullptr;
    QPushButton *commencer_ = nullptr;
    QPushButton *suivant_ = nullptr;
    QPushButton *valider_ = nullptr;
    QPushButton *recommencer_ = nullptr;
};

} // namespace moteur
