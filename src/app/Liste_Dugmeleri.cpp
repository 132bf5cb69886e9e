/*
 * Builds a list page's tool row from names and click handlers the caller supplies. Three picture
 * buttons are made by Resim_Dugmesi and fire through their OnClick hook; the three text buttons
 * are made here and fire through clicked, connected with the page as context, so Qt drops those
 * connections when the page is destroyed. The buttons are returned so the page can show, hide or
 * enable them later, and the row's final stretch keeps them packed at the left.
 */
#include "app/Liste_Dugmeleri.h"

#include "app/Resimler.h"
#include "app/pages/Sayfa_Cercevesi.h"
#include "controls/ImageButton.h"
#include "utility/widgets/kEkran.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QScopeGuard>

namespace {

TImageButton* resimli(QWidget* Sayfa, QBoxLayout* Satir, const QPixmap& Resim, const QString& Ipucu,
                      const TDugmeTanimi& Tanim)
{
    TImageButton* b = Resim_Dugmesi(Sayfa, Resim, Ipucu, Tanim.Ad);
    // The handler is copied into the lambda, so the definitions passed in need not outlive this
    // call.
    b->OnClick = [Tiklama = Tanim.Tiklama](QObject*) { Tiklama(); };
    Satir->addWidget(b);
    return b;
}

QPushButton* yazili(QWidget* Sayfa, const QIcon& Resim, const QString& Baslik, const QString& Ad,
                    std::function<void()> Tiklama)
{
    auto* b = new QPushButton(Resim, Baslik, Sayfa);
    b->setObjectName(Ad);
    // With Sayfa as context the handler runs in the page's thread and is dropped when the page
    // goes.
    QObject::connect(b, &QPushButton::clicked, Sayfa, std::move(Tiklama));
    return b;
}

} // namespace

TListeDugmeleri Liste_Dugmeleri(QWidget* Sayfa, QBoxLayout* Satir,
                                const TListeDugmeTanimlari& Tanimlar)
{
    TListeDugmeleri d;
    d.Ekle = resimli(Sayfa, Satir, kResimler::Ekle(), QStringLiteral("   Ekle   "), Tanimlar.Ekle);
    d.Sil = resimli(Sayfa, Satir, kResimler::Cikart(), Tanimlar.Sil_Ipucu, Tanimlar.Sil);
    d.Duzelt =
        resimli(Sayfa, Satir, kResimler::Duzelt(), QStringLiteral("   Düzelt   "), Tanimlar.Duzelt);

    d.Kaydet = yazili(Sayfa, kResimler::Kaydet(), QStringLiteral("Kaydet "), Tanimlar.Kaydet.Ad,
                      Tanimlar.Kaydet.Tiklama);
    d.Kaydet->hide();
    Satir->addWidget(d.Kaydet);
    d.Gonder = yazili(Sayfa, kResimler::Gonder(), QStringLiteral("Cihaza Gönder "),
                      Tanimlar.Gonder.Ad, Tanimlar.Gonder.Tiklama);
    Satir->addWidget(d.Gonder);

    d.Enable = yazili(Sayfa, QIcon(), Tanimlar.Enable_Basligi, Tanimlar.Enable.Ad,
                      [Tiklama = Tanimlar.Enable.Tiklama] {
                          kEkran::Kum_Saati();
                          // The guard puts the normal cursor back even when the handler throws.
                          const auto imlec = qScopeGuard([] { kEkran::Normal_Imlec(); });
                          Tiklama();
                      });
    d.Enable->hide();
    Satir->addStretch(1);
    return d;
}
