#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QWidget;
class TMainClass;
class TMyComboBox;

// Songs of the device's card, each with its length in seconds, as the song boxes offer them.
using TSarkilar = QList<QPair<QString, int>>;

// The card's songs as the model holds them.
TSarkilar Kart_Sarkilari(TMainClass& Model);

// The song box of the song dialogs ("Combo_Dosya"), at least En_Az_Genislik wide and no
// wider for a long name; the operator picks from the list and types nothing.
TMyComboBox* Sarki_Kutusu(QWidget* Sahip, int En_Az_Genislik);
// Replaces the box's songs, each item keeping its length in seconds as its data. No song is
// chosen afterwards.
void Sarkilari_Doldur(TMyComboBox* Kutu, const TSarkilar& Sarkilar);
// The chosen song's length in seconds; 0 when none is chosen.
int Secili_Sarki_Saniyesi(const TMyComboBox* Kutu);
