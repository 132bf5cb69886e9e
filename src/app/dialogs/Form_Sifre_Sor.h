#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;

// The borderless login window of the start-up: one drawn picture with the two edits on it.
// Enter confirms and Esc cancels wherever the focus is; the small cross at the top right
// cancels too, and a press anywhere else on the picture or a label drags the window.
class TFormSifreSor : public QDialog
{
    Q_OBJECT
public:
    // The cross, in picture coordinates, both ends included.
    static constexpr QRect Kapatma_Alani{QPoint(257, 7), QPoint(271, 21)};
    static constexpr QSize Boyut{293, 201};

    explicit TFormSifreSor(QWidget* Parent = nullptr);

    // The picture the window is cut to: transparent outside its rounded outline.
    static QImage Resim_Ciz();

    QLabel* Image_Resim;
    QLabel* Label_Kullanici_Adi;
    QLabel* Label_Sifre;
    QLabel* Label_User_Code;
    QLineEdit* Edit_Kullanici_Adi;
    QLineEdit* Edit_Sifre;
    QLineEdit* Edit_User_Code;
    QPushButton* Btn_Tamam;
    QPushButton* Btn_Iptal;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool Tus(int Key);
    void Image_ResimMouseMove(const QPoint& Pos);
    void Surukle_Basla(const QPoint& Global_Pos);

    QPoint FSon_Konum{-1, -1};
    bool FKapatmaBasili = false;
    // The manual drag used when the window system does not move the window itself.
    bool FElle_Suruklu = false;
    QPoint FSurukle_Farki;
};
