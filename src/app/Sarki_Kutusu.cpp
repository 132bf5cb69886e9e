#include "app/Sarki_Kutusu.h"

#include "controls/MyComboBox.h"
#include "data/widgets/Main_Class.h"

#include <QStringList>

TSarkilar Kart_Sarkilari(TMainClass& Model)
{
    QStringList adlar;
    QList<int> saniyeler;
    Model.FileListToList(adlar, saniyeler);
    TSarkilar sarkilar;
    for (qsizetype i = 0; i < adlar.size(); ++i)
        sarkilar.append({adlar.at(i), saniyeler.value(i)});
    return sarkilar;
}

TMyComboBox* Sarki_Kutusu(QWidget* Sahip, int En_Az_Genislik)
{
    auto* kutu = new TMyComboBox(Sahip);
    kutu->setObjectName(QStringLiteral("Combo_Dosya"));
    kutu->setEditable(false);
    kutu->setMaxVisibleItems(20);
    kutu->setMinimumWidth(En_Az_Genislik);
    return kutu;
}

void Sarkilari_Doldur(TMyComboBox* Kutu, const TSarkilar& Sarkilar)
{
    Kutu->clear();
    for (const auto& [ad, saniye] : Sarkilar)
        Kutu->addItem(ad, saniye);
    Kutu->setCurrentIndex(-1);
    Kutu->Loaded();
}

int Secili_Sarki_Saniyesi(const TMyComboBox* Kutu)
{
    return Kutu->currentIndex() < 0 ? 0 : Kutu->currentData().toInt();
}
