#include "app/Sifre.h"

#include "app/dialogs/Form_Sifre_Sor.h"
#include "data/Veritabani.h"
#include "data/Veritabani_Sabitleri.h"
#include "utility/Sifre_Ozeti.h"
#include "utility/TIniFileEx.h"
#include "utility/kStr.h"
#include "utility/widgets/kMesaj.h"

#include <QLineEdit>

namespace {

// A marker of our own that only says the pair was set through the program; nothing decodes it.
constexpr char kDegisimDurumu[] = "7E21C94A0B38D56F12A7E9C04B83D1F6A25C0E97B4";
static_assert(sizeof(kDegisimDurumu) - 1 == 42);

} // namespace

QString TSifre::Degisim_Durumu()
{
    return QString::fromLatin1(kDegisimDurumu);
}

QString TSifre::IniFile()
{
    return TVeritabani::Ini_File();
}

void TSifre::Yukle()
{
    const QString ini = IniFile();
    Status.clear();
    Status = TIniFileEx::Ini_Oku(ini, kLoginSection, kLoginStatusKey);
    UserName.clear();
    UserName = TIniFileEx::Ini_Oku(ini, kLoginSection, kLoginUserKey);
    Password.clear();
    Password = TIniFileEx::Ini_Oku(ini, kLoginSection, kLoginPasswordKey);
}

bool TSifre::Sakla(QString* Hata)
{
    // The clear password leaves memory here, whether or not the file takes the digest.
    if (!Password.isEmpty() && !kSifreOzeti::Ozet_Mi(Password))
        Password = kSifreOzeti::Olustur(Password);
    // One write for the three: a failure half-way would leave a new user name with the old
    // password's digest, a pair no one can log in with.
    return TIniFileEx::Ini_Yaz(
        IniFile(), kLoginSection,
        {{kLoginStatusKey, Status}, {kLoginUserKey, UserName}, {kLoginPasswordKey, Password}},
        Hata);
}

bool TSifre::Kayitli() const
{
    return !UserName.isEmpty() && kSifreOzeti::Ozet_Mi(Password);
}

bool TSifre::Dogrula(const QString& Kullanici_Adi, const QString& Sifre) const
{
    if (UserName.isEmpty() || Password.isEmpty())
        return false;
    return kStr::Trim(Kullanici_Adi) == UserName &&
           kSifreOzeti::Dogrula(kStr::Trim(Sifre), Password);
}

bool TSifre::Sifre_Sor(QWidget* Parent)
{
    TFormSifreSor form(Parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    UserId = 1;
    const bool kabul = Dogrula(form.Edit_Kullanici_Adi->text(), form.Edit_Sifre->text());
    if (!kabul)
        // Without a stored login no pair is right; the operator is told how to make one
        // instead of being sent to look for a typing mistake.
        kMesaj::Mesaj(Kayitli() ? QStringLiteral("Hatalı kullanıcı adı veya şifre!")
                                : QStringLiteral("Kayıtlı kullanıcı bulunamadı: tunestra-setup "
                                                 "ile oluşturun"),
                      kMesaj::MB_ICONWARNING);
    return kabul;
}

bool TSifre::Sifre_Sor_Test()
{
    UserId = 1;
    return true;
}
