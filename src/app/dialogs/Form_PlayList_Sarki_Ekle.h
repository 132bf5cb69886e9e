#pragma once

#include "app/Sarki_Kutusu.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TMyComboBox;
class TNumberEdit;

// Picks a song of the device for the play list, with how often it plays. The caller sets the
// caption ("Ekle" or "Düzelt"), fills the song box with Dosyalari_Doldur, for an edit selects
// the song (Combo_Dosya->SetValue) and sets Edit_Loop_Count / Edit_Sure, runs exec() and on
// Accepted reads Check_Tumunu_Ekle, Combo_Dosya->currentText(), Edit_Sure->text() and
// Loop_Count() (or Edit_Loop_Count->text()).
class TFormPlayListSarkiEkle : public QDialog
{
    Q_OBJECT
public:
    static constexpr int En_Az_Calma = 1;
    static constexpr int En_Cok_Calma = 65535;

    explicit TFormPlayListSarkiEkle(QWidget* Parent = nullptr);

    QCheckBox* Check_Tumunu_Ekle;
    QWidget* Panel_Sarki;
    TMyComboBox* Combo_Dosya;
    TNumberEdit* Edit_Loop_Count;
    QLineEdit* Edit_Sure;
    QPushButton* Btn_Tamam;
    QPushButton* Btn_Iptal;

    // The device's files, each with its length in seconds (kept as the item's data). No song
    // is chosen afterwards.
    void Dosyalari_Doldur(const TSarkilar& Dosyalar);
    // The chosen song's length in seconds; 0 when none is chosen.
    int Sarki_Uzunlugu() const;
    // The loop count, always within En_Az_Calma..En_Cok_Calma.
    int Loop_Count() const;

    // Shows the chosen song's length; run for every choice of the operator.
    void Combo_DosyaSelect();
    // Closes with OK when every song is to be added or one is chosen; else says why.
    void Btn_TamamClick();

protected:
    void showEvent(QShowEvent* Event) override;
};
