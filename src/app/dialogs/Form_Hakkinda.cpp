/*
 * The about window shows a picture, an enlarged bold name, the version line, two notice lines, a
 * clickable web row and three system labels. The system labels start empty and are refilled on
 * every showEvent, so the system name and memory figures are current each time the window opens.
 * Left clicks on the web picture or web label reach eventFilter, which sends them to WebLabelClick
 * so the main window opens the page. Every text label comes from etiket, which names it and makes
 * it plain text.
 */
#include "app/dialogs/Form_Hakkinda.h"

#include "app/Dialog_Dugmeleri.h"
#include "app/Form_Main.h"
#include "app/Resimler.h"
#include "utility/kMath.h"
#include "utility/kSistem.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kSistem_Gui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* etiket(QWidget* Sahip, const QString& Metin, const QString& Ad)
{
    // Because the label is plain text, a "<" or "&" in a system name is shown as it is instead of
    // being read as markup.
    auto* l = new QLabel(Metin, Sahip);
    l->setObjectName(Ad);
    // Names and figures of the machine come from outside the program.
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

TFormHakkinda::TFormHakkinda(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormHakkinda"));
    setWindowTitle(QStringLiteral("Kestrova® Tunestra Hakkında"));

    auto* resim = new QLabel(this);
    resim->setObjectName(QStringLiteral("Image_Program"));
    resim->setPixmap(kResimler::Program_Ikonu().pixmap(96, 96));

    auto* bilgi = new QVBoxLayout;
    auto* ad = etiket(this, QStringLiteral("Kestrova® Tunestra"), QStringLiteral("Label_Adi"));
    QFont kalin = ad->font();
    kalin.setBold(true);
    // The name is 1.3 times the label font's size, so a 9 pt font becomes 11.7 pt.
    kalin.setPointSizeF(kalin.pointSizeF() * 1.3);
    ad->setFont(kalin);
    bilgi->addWidget(ad);
    Label_Surum = etiket(this, Surum_Satiri(), QStringLiteral("Label_Surum"));
    bilgi->addWidget(Label_Surum);
    bilgi->addSpacing(8);
    bilgi->addWidget(etiket(this,
                            QStringLiteral("Okul zilleri, anonslar ve müzik yayını için ağ "
                                           "üzerinden ses cihazı yönetimi."),
                            QStringLiteral("Label_Bildirim1")));
    bilgi->addWidget(etiket(this, QStringLiteral("© 2026 Kestrova. Tüm hakları saklıdır."),
                            QStringLiteral("Label_Bildirim2")));

    auto* web = new QHBoxLayout;
    Image_Web = new QLabel(this);
    Image_Web->setObjectName(QStringLiteral("Image_Web"));
    Image_Web->setPixmap(kResimler::Gonder());
    Image_Web->setCursor(Qt::PointingHandCursor);
    Label_Web = etiket(this, TFormMain::Web_Adresi(), QStringLiteral("Label_Web"));
    Label_Web->setCursor(Qt::PointingHandCursor);
    QPalette mavi = Label_Web->palette();
    // The blue colour, the underline and the hand cursor set on the label make the address look
    // like a link.
    mavi.setColor(QPalette::WindowText, QColor(0, 0, 200));
    Label_Web->setPalette(mavi);
    QFont alti_cizili = Label_Web->font();
    alti_cizili.setUnderline(true);
    Label_Web->setFont(alti_cizili);
    // Both the picture and the label use the dialog as their event filter, so a click on either
    // one opens the page.
    for (QLabel* l : {Image_Web, Label_Web})
        l->installEventFilter(this);
    web->addWidget(Image_Web);
    web->addWidget(Label_Web);
    web->addStretch(1);
    bilgi->addLayout(web);

    bilgi->addSpacing(8);
    Label_Sistem_Adi = etiket(this, QString(), QStringLiteral("Label_Sistem_Adi"));
    Label_Hafiza_Kapasitesi = etiket(this, QString(), QStringLiteral("Label_Hafiza_Kapasitesi"));
    Label_Hafiza_Boslugu = etiket(this, QString(), QStringLiteral("Label_Hafiza_Boslugu"));
    for (QLabel* l : {Label_Sistem_Adi, Label_Hafiza_Kapasitesi, Label_Hafiza_Boslugu})
        bilgi->addWidget(l);

    auto* ust = new QHBoxLayout;
    ust->addWidget(resim, 0, Qt::AlignTop);
    ust->addLayout(bilgi, 1);

    Btn_Tamam = new QPushButton(QStringLiteral("Tamam"), this);
    Btn_Tamam->setObjectName(QStringLiteral("Btn_Tamam"));
    // As the default button, OK answers Enter.
    Btn_Tamam->setDefault(true);
    connect(Btn_Tamam, &QPushButton::clicked, this, &QDialog::accept);
    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    alt->addWidget(Btn_Tamam);

    auto* ana = new QVBoxLayout(this);
    ana->addLayout(ust);
    ana->addLayout(alt);

    Dialog_Tuslari(this);
}

QString TFormHakkinda::Surum_Satiri()
{
    // The program is built for 64-bit systems only.
    return QStringLiteral("Tunestra (Version 6.0, Derleme 230924, 64-bit Yayını)");
}

QString TFormHakkinda::KB_Metni(double Bayt)
{
    // The byte count is divided by 1024 before formatting. For example, 3145728 bytes gives 3072
    // KB, which is shown with two decimals and the user's decimal and grouping marks.
    return kMath::Basamakla_Ozel(Bayt / 1024.0, kMath::Ondalik_Ayiraci(), kMath::Basamak_Ayiraci(),
                                 true, true, 2, true, true);
}

void TFormHakkinda::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    kEkran::Form_Pozisyonu(this);
    // These labels are filled at show time rather than in the constructor because free memory
    // changes. A window that is opened again shows fresh figures.
    Label_Sistem_Adi->setText(kSistem::GetOSName());
    const kSistem::TBellekDurumu bellek = kSistem::Bellek_Durumu();
    Label_Hafiza_Kapasitesi->setText(QStringLiteral("Bellek kapasitesi ") +
                                     KB_Metni(bellek.Kapasite) + QStringLiteral("  KB"));
    Label_Hafiza_Boslugu->setText(QStringLiteral("Boş bellek ") + KB_Metni(bellek.Bos) +
                                  QStringLiteral("  KB"));
}

bool TFormHakkinda::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only a left-button release on the web picture or label opens the page, and that event is
    // consumed. Every other event, and every other object, goes on to the base filter.
    if ((Watched == Label_Web || Watched == Image_Web) &&
        Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        WebLabelClick();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFormHakkinda::WebLabelClick()
{
    TFormMain::Web_Sayfasini_Ac(this);
}
