#pragma once

#include "app/Sarki_Kutusu.h"
#include "utility/kZaman.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QLineEdit;
class QPushButton;
class TMyComboBox;
class TOrderInput;

// Picks a song of the device for the time list: its description, when it starts and how long
// it plays. The caller sets the caption ("Ekle" or "Düzelt"), fills the song box with
// Dosyalari_Doldur, for an edit sets Calma_Suresi, Sarki_Uzunlugu, selects the song
// (Combo_Dosya->SetValue), the description and the start time, runs exec() and on Accepted
// reads Combo_Dosya->currentText(), Edit_Aciklama, Edit_Baslama_Saati, Calma_Suresi and
// Sarki_Uzunlugu.
class TFormTimeListSarkiEkle : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Aciklama_Uzunlugu = 255;

    explicit TFormTimeListSarkiEkle(QWidget* Parent = nullptr);

    TMyComboBox* Combo_Dosya;
    QLineEdit* Edit_Aciklama;
    TOrderInput* Edit_Baslama_Saati;
    TOrderInput* Edit_Calma_Suresi;
    QLineEdit* Edit_Sarki_Uzunlugu;
    QPushButton* Btn_Tamam;
    QPushButton* Btn_Iptal;

    // The playing time: set by the caller or a song choice, and by a confirmed check.
    TDateTime Calma_Suresi;
    // The song's length: set by the caller or a song choice.
    TDateTime Sarki_Uzunlugu;

    // The device's files, each with its length in seconds (kept as the item's data). No song
    // is chosen afterwards.
    void Dosyalari_Doldur(const TSarkilar& Dosyalar);
    // The chosen song's length in seconds; 0 when none is chosen.
    int Secili_Sarki_Saniyesi() const;

    // A chosen song plays for its whole length unless the operator shortens it.
    void Combo_DosyaSelect();
    // Closes with OK when a song is chosen and its playing time is at least one second and
    // no longer than the song; else says why and stays open.
    void Btn_TamamClick();

protected:
    void showEvent(QShowEvent* Event) override;
};
