#include "utility/widgets/kSistem_Gui.h"

#include "utility/widgets/kMesaj.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <cstdlib>

namespace kSistem {

namespace {

TAdresAcici& opener()
{
    static TAdresAcici o;
    return o;
}

} // namespace

quint32 Programin_Baska_Kopyasi_Calisiyormu(const QString& Program_Adi, bool Kapat, bool Mesaj)
{
    const quint32 code = Programin_Baska_Kopyasi_Calisiyormu(Program_Adi);
    if (code == Zaten_Var) {
        if (Mesaj)
            kMesaj::Mesaj(nullptr,
                          QStringLiteral("Bu programın başka bir kopyası şuan çalışıyor..!    "),
                          QStringLiteral("Çoklu Yükleme"), kMesaj::MB_ICONINFORMATION);
        if (Kapat)
            std::exit(0); // static clean-up still runs, as for a normal end
    }
    return code;
}

TAdresAcici Adres_Acici_Ayarla(TAdresAcici Acici)
{
    TAdresAcici old = std::move(opener());
    opener() = std::move(Acici);
    return old;
}

bool GetWebLink(QWidget* AHandle, const QString& AURL, int ShowCmd)
{
    Q_UNUSED(AHandle);
    Q_UNUSED(ShowCmd); // the browser decides its own window
    QCoreApplication::processEvents();
    const QUrl url(AURL.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

void Web_Adresini_Ac(QWidget* Sahip, const QString& Adres)
{
    if (GetWebLink(Sahip, Adres, 3))
        return;
    kMesaj::Mesaj(Sahip,
                  QStringLiteral("Web sayfası açılamadı: bu bilgisayarda adresi açacak bir web "
                                 "tarayıcısı bulunamadı.\nAdresi bir tarayıcıya kendiniz "
                                 "yazabilirsiniz:\n") +
                      Adres,
                  QStringLiteral("Uyarı"), kMesaj::MB_ICONWARNING);
}

void SetFocus(QWidget* AWinControl)
{
    if (AWinControl && AWinControl->isEnabled() && AWinControl->isVisible() &&
        AWinControl->focusPolicy() != Qt::NoFocus)
        AWinControl->setFocus(Qt::OtherFocusReason);
}

} // namespace kSistem
