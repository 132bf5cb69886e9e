#pragma once

#include "app/Sarki_Kutusu.h"
#include "utility/DateTime.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;
class TMyComboBox;

// Describes one announcement: the file of the device's card it plays and the text its button
// shows. The caller sets the caption ("Anons Ekle" or "Anons Düzelt"), fills the song box with
// Dosyalari_Doldur, selects a song (Combo_Dosya->SetValue) and sets Edit_Aciklama, runs exec()
// and on Accepted reads Edit_Aciklama->text() and Combo_Dosya->currentText().
class TFormPanelButtonsEkle : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Aciklama_En_Uzun = 255;

    explicit TFormPanelButtonsEkle(QWidget* Parent = nullptr);

    TMyComboBox* Combo_Dosya;
    QLineEdit* Edit_Aciklama;
    QPushButton* Btn_Tamam;
    QPushButton* Btn_Iptal;
    // The chosen song's length (a time of day); zero until the operator chooses one.
    TDateTime Sure;

    // The device's files, each with its length in seconds (kept as the item's data). No song
    // is chosen afterwards.
    void Dosyalari_Doldur(const TSarkilar& Dosyalar);

    // Takes the chosen song's length; run for every choice of the operator.
    void Combo_DosyaSelect();
    // Closes with OK when a description is written and a song chosen; else says what is missing.
    void Btn_TamamClick();

protected:
    void showEvent(QShowEvent* Event) override;
};
