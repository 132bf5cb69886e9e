#pragma once

#include "app/Sifre.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTimer;

// Changes the stored login. Only the user name is filled in: the stored password is a digest
// and cannot be shown. The new pair takes effect at the next start.
class TFormSifreIslemleri : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSifreIslemleri(QWidget* Parent = nullptr);

    QLineEdit* Edit_Yeni_Kullanici_Adi;
    QLineEdit* Edit_Yeni_Sifre;
    QLineEdit* Edit_Yeni_Sifre_Tekrar;
    QPushButton* Btn_Tamam;
    QPushButton* Btn_Iptal;
    QTimer* Timer_Show;

    // Checks the entry and stores it; the dialog closes only when the new pair was written.
    void Btn_TamamClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Timer_ShowTimer();
    void Uyari(const QString& Metin);

    TSifre FSifre;
};
