/*
 * Desktop-facing helpers of kSistem: the single-instance check with its message, opening web
 * addresses, focus and active-window queries, fonts loaded from files for this process, and window
 * fades. GetWebLink accepts only absolute http and https URLs with a host, then calls the opener
 * set by Adres_Acici_Ayarla, or QDesktopServices when none is set. Fonts added by AddFont are kept
 * by absolute path so RemoveFont can find their id, and each change is announced to the top-level
 * windows. Transparent_FormShow and Transparent_FormClose share fade, which steps the opacity by
 * Saydamlik while events keep running.
 */
#include "utility/widgets/kSistem_Gui.h"

#include "utility/Timing.h"
#include "utility/widgets/kMesaj.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <map>

namespace kSistem {

namespace {

TAdresAcici& opener()
{
    // Empty until a replacement is set with Adres_Acici_Ayarla.
    static TAdresAcici o;
    return o;
}

// Fonts this program added, by the file's absolute path.
std::map<QString, int>& addedFonts()
{
    static std::map<QString, int> fonts;
    return fonts;
}

void tellFontChange()
{
    // Each top-level window is sent an ApplicationFontChange event so widgets that react to it see
    // the changed font set; processEvents then lets the resulting updates run before the caller
    // goes on.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QEvent e(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(w, &e);
    }
    QCoreApplication::processEvents();
}

// One frame of a 60 Hz screen: a fade changes the opacity no more often.
constexpr quint32 kKare_MSec = 16;

void fade(QWidget* Form, int Duration, bool Acilis, const std::function<void(int)>& Adim)
{
    // Events run inside the loop may delete the window, so it is held by QPointer and set does
    // nothing once it is gone. The first step is at 0 %, so a window fading in is already
    // transparent when show runs. A negative Duration is clamped to 0.
    QPointer<QWidget> form(Form);
    auto set = [&](int alpha) {
        if (!form)
            return;
        form->setWindowOpacity(alpha / 255.0);
        if (Adim)
            Adim(alpha);
    };
    set(Saydamlik(0, Acilis));
    if (Acilis)
        form->show();
    kZaman::TTiming t;
    kZaman::TimingInit(t, qMax(0, Duration), 0);
    // A step a frame of the screen, with the events running the whole frame
    // (a plain block would hold back the painting of the step). The window
    // may be closed by one of them; the fade then ends.
    while (form && !kZaman::Timing(t, -1)) {
        set(Saydamlik(t.Percent, Acilis));
        kZaman::Bekle(kKare_MSec);
    }
    set(Saydamlik(100, Acilis));
}

} // namespace

quint32 Programin_Baska_Kopyasi_Calisiyormu(const QString& Program_Adi, bool Kapat, bool Mesaj)
{
    const quint32 code = Programin_Baska_Kopyasi_Calisiyormu(Program_Adi);
    if (code == Zaten_Var) {
        // The message box runs before exit, so the user sees it before the program ends.
        if (Mesaj)
            kMesaj::Mesaj(nullptr,
                          QStringLiteral("Bu programın başka bir kopyası şuan çalışıyor..!    "),
                          QStringLiteral("Çoklu Yükleme"), kMesaj::MB_ICONINFORMATION);
        if (Kapat)
            std::exit(0); // static clean-up still runs, as for a normal end
    }
    return code;
}

quint32 Programin_Baska_Kopyasi_Calisiyormu(const QString& Program_Adi, bool Kapat, bool Mesaj,
                                            QLockFile*& MutexHandle)
{
    const quint32 code = Programin_Baska_Kopyasi_Calisiyormu(Program_Adi, MutexHandle);
    if (code == Zaten_Var) {
        if (Mesaj)
            kMesaj::Mesaj(nullptr,
                          QStringLiteral("Bu programın başka bir kopyası zaten çalışıyor..!    "),
                          QStringLiteral("Aşırı Yükleme Hatası"), kMesaj::MB_ICONINFORMATION);
        if (Kapat)
            std::exit(0);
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
    // 3 is passed as the show command, which GetWebLink ignores.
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
    // Focus is only moved to a control that is enabled, visible and accepts focus; otherwise the
    // call does nothing.
    if (AWinControl && AWinControl->isEnabled() && AWinControl->isVisible() &&
        AWinControl->focusPolicy() != Qt::NoFocus)
        AWinControl->setFocus(Qt::OtherFocusReason);
}

QWidget* GetActiveWindow()
{
    return QApplication::activeWindow();
}

QRect GetFocusedControlRect()
{
    QWidget* window = GetActiveWindow();
    QWidget* focus = window ? window->focusWidget() : nullptr;
    // mapToGlobal of (0,0) gives the control's top-left corner on the screen. With no focused
    // visible control the primary screen's full geometry is returned, and an empty QRect when
    // there is no screen.
    if (focus && focus->isVisible())
        return QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size());
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

bool FindFont(const QString& Font_Adi)
{
    const QString name = Font_Adi.trimmed();
    return !name.isEmpty() && QFontDatabase::families().contains(name, Qt::CaseInsensitive);
}

bool AddFont(const QString& Dosya)
{
    const QFileInfo info(Dosya);
    if (!info.isFile())
        return false;
    const QString key = info.absoluteFilePath();
    // A file already added returns true without adding it again, so the stored id stays the one
    // RemoveFont will take back.
    if (addedFonts().count(key))
        return true;
    const int id = QFontDatabase::addApplicationFont(key);
    // addApplicationFont gives -1 when the file holds no font it can load; nothing is recorded
    // then.
    if (id < 0)
        return false;
    addedFonts()[key] = id;
    tellFontChange();
    return true;
}

bool RemoveFont(const QString& Dosya)
{
    const auto it = addedFonts().find(QFileInfo(Dosya).absoluteFilePath());
    if (it == addedFonts().end())
        return false;
    const bool removed = QFontDatabase::removeApplicationFont(it->second);
    // The entry is erased even when removal fails, so a later AddFont of the same file tries again
    // from scratch.
    addedFonts().erase(it);
    if (removed)
        tellFontChange();
    return removed;
}

int Saydamlik(qint64 Yuzde, bool Acilis)
{
    // Out-of-range percentages are clamped first; for example 50 % gives (50 * 255 + 50) / 100 =
    // 12800 / 100 = 128, and 127 when closing.
    const qint64 p = qBound(qint64(0), Yuzde, qint64(100));
    // Whole numbers only: 2.55 is not exact in binary, and 50 % must give the same 128 on
    // every machine.
    const int up = int((p * 255 + 50) / 100);
    return Acilis ? up : 255 - up;
}

void Transparent_FormShow(QWidget* Form, int Duration, const std::function<void(int)>& Adim)
{
    if (Form)
        fade(Form, Duration, true, Adim);
}

void Transparent_FormClose(QWidget* Form, int Duration, const std::function<void(int)>& Adim)
{
    if (!Form)
        return;
    // Each later use checks the pointer again, because the fade's events or close() itself may
    // delete the window.
    QPointer<QWidget> form(Form);
    fade(Form, Duration, false, Adim);
    if (!form)
        return;
    form->close();
    // Opacity is put back after closing so the window shows opaque if it is shown again.
    if (form)
        form->setWindowOpacity(1.0);
}

} // namespace kSistem
