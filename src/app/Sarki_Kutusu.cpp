#include "app/Sarki_Kutusu.h"

#include "controls/MyComboBox.h"
#include "data/widgets/Main_Class.h"

#include <QAbstractItemView>
#include <QStringList>
#include <QStyledItemDelegate>

namespace {

// A card may hold names of a hundred characters and more. The box keeps its own width
// instead of widening its dialog, and its open list ends at the dialog's right edge.
class TSarkiKutusu : public TMyComboBox
{
public:
    using TMyComboBox::TMyComboBox;

    void showPopup() override
    {
        TMyComboBox::showPopup();
        QWidget* liste = view()->window();
        if (liste == window())
            return;
        const int sinir = qMax(width(), window()->width() - mapTo(window(), QPoint()).x());
        if (liste->width() <= sinir)
            return;
        QRect yer = liste->geometry();
        yer.setWidth(sinir);
        yer.moveLeft(mapToGlobal(QPoint()).x());
        liste->setGeometry(yer);
    }
};

// Rows of the open list are as wide as the list, never as their text: a long name is then
// shortened in the middle, so its start and its extension both show.
class TKisaltilanSatir : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& Secenek, const QModelIndex& Sira) const override
    {
        QSize boyut = QStyledItemDelegate::sizeHint(Secenek, Sira);
        boyut.setWidth(1);
        return boyut;
    }
};

// Enough for the usual "name.snd" to show whole in the closed box.
constexpr int kGorunenKarakter = 24;

} // namespace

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
    auto* kutu = new TSarkiKutusu(Sahip);
    kutu->setObjectName(QStringLiteral("Combo_Dosya"));
    kutu->setEditable(false);
    kutu->setMaxVisibleItems(20);
    kutu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    kutu->setMinimumContentsLength(kGorunenKarakter);
    kutu->setMinimumWidth(En_Az_Genislik);
    kutu->setItemDelegate(new TKisaltilanSatir(kutu));
    kutu->view()->setTextElideMode(Qt::ElideMiddle);
    // The whole name, should the box or the list show it shortened.
    QObject::connect(kutu, &QComboBox::currentTextChanged, kutu, &QWidget::setToolTip);
    return kutu;
}

void Sarkilari_Doldur(TMyComboBox* Kutu, const TSarkilar& Sarkilar)
{
    Kutu->clear();
    for (const auto& [ad, saniye] : Sarkilar) {
        Kutu->addItem(ad, saniye);
        Kutu->setItemData(Kutu->count() - 1, ad, Qt::ToolTipRole);
    }
    Kutu->setCurrentIndex(-1);
    Kutu->Loaded();
}

int Secili_Sarki_Saniyesi(const TMyComboBox* Kutu)
{
    return Kutu->currentIndex() < 0 ? 0 : Kutu->currentData().toInt();
}
