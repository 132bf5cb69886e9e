#pragma once

#include "network_tool/Network_Commands.h"
#include "network_tool/QorNetworkAdaptors.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidgetItem;
class TKvnListView;
class TNumberEdit;
class TNetworkPages;
class TPingPage;
class TRptHorLine;

// The network tool's main window ("Cihaz Ayarları"): searches the local networks
// for devices, lists them, shows the selected one's configuration in the pages
// and sends the writes and device commands. Everything on the wire goes through
// the tool's core (TNetworkCommands); this class only drives it and shows what
// came back.
//
// The main window's device pick shows it modally: a pick closes it with the
// result kSecimSonucu, after which the pick reads IP_Adr(1..4), Dinleme_Portu()
// and Board_List()->Count().
class TFormNetworkMain : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSecimSonucu = 6;

    explicit TFormNetworkMain(QWidget* AParent = nullptr,
                              const TNetworkSettings& Settings = TNetworkSettings());
    ~TFormNetworkMain() override;

    // What the device pick reads after a pick.
    TKvnListView* Board_List() const { return FBoard_List; }
    TRptHorLine* RptHorLine1() const { return FRptHorLine1; }
    TNumberEdit* IP_Adr(int I) const; // 1..4
    TNumberEdit* Dinleme_Portu() const;

    // The "Firmware" page: Firmware_Yerlestir puts Panel into it (filling it),
    // replacing what was docked before. The window emits Gosteriliyor on every
    // showing, before the search starts, so the firmware page can dock itself
    // each time.
    QWidget* Panel_Firmware() const { return FPanel_Firmware; }
    void Firmware_Yerlestir(QWidget* Panel);

    // The core and the current port pair that every search pass and command
    // uses (the firmware page reads it too).
    TNetworkCommands& Komutlar() { return *FKomutlar; }
    TPortPair Port_Cifti() const { return FKomutlar->Current_Pair; }
    void Set_Port_Cifti(const TPortPair& Pair) { FKomutlar->Current_Pair = Pair; }

    // The selected device (selecting one when the list has rows but none is
    // selected); nullptr with an empty list.
    TDeviceInfo* Secili_Cihaz();
    void Secili_Cihazi_Goster();

    // The tool's message box: text, the window's caption, type 0, 16 or 48.
    void Mesaj_Goster(const QString& Msg, int Type);
    // Tells the operator that the device a command was started on is no
    // longer listed.
    void Cihaz_Kayboldu();

    // Device password (the key of the scrambled records), as the decimal text
    // of the 64-bit number; set by the password dialog.
    QString Device_Password() const { return FDevice_Password; }
    void Set_Device_Password(const QString& Decimal_Text);

    // Service mode: shows the identity change and the device time, makes the
    // identity editable and the service items of the list's menu visible; F1 /
    // F2 then search. Unlocked by the code check of the device list and lasts
    // as long as the window.
    void Servis_Modu_Ac();
    bool Servis_Modu() const { return FServis_Modu; }

    // Full searches and the configure-mode search, as the menus run them.
    enum class TAramaTuru
    {
        Ara,
        Ekle,
        IP_Ile
    };
    void Ara(TAramaTuru Tur);
    void Ozel_Ara();

    // Writes and device commands.
    void Btn_GonderClick();
    void Btn_Cihazi_YapilandirClick();
    void Btn_Fabrika_AyarlariClick();
    void MenuItem_Secili_Cihazi_ResetleClick();
    void MenuItem_Tum_Cihazlari_ResetleClick();
    void MenuItem_Saat_EsitleClick();
    void MenuItem_IP_DegistirClick();
    void Btn_Device_Id_UretClick();

    // Copy and paste of a whole record.
    void MenuItem_KopyalaClick();
    void Yapistir(bool Mac_Dahil);

    // A menu entry by its object name (e.g. "MenuItem_Ara"); nullptr when none.
    QAction* Menu_Komutu(const QString& Name) const;

    // Milliseconds the window waits after it has been hidden by a close.
    int Kapanis_Bekleme_Ms = 1000;

signals:
    void Gosteriliyor();
    // The pages have been filled with a device (a selection, a paste, the
    // configure command, the list's fill): the firmware page takes its
    // adapter, address and board model from here.
    void Cihaz_Gosterildi(const QString& Bound_IP, const QString& Device_IP,
                          const QString& PCB_Model);
    // A search has ended (its messages shown) with this many devices listed.
    void Arama_Bitti(int Count);
    // Hooks of the dialogs that open from this window.
    void Hakkinda_Istendi();
    void Sifre_Girisi_Istendi();
    void Parametre_Islemleri_Istendi();
    void Ag_Ayarlari_Istendi();
    void Guvenlik_Duvari_Istendi();
    // Every character typed on the device list (service-code entry; Enter
    // comes as '\r'). Set Handled to keep it from the list.
    void Liste_Karakteri(QChar Key, bool& Handled);

public slots:
    void done(int R) override;

protected:
    void showEvent(QShowEvent* E) override;
    void keyPressEvent(QKeyEvent* E) override;
    void keyReleaseEvent(QKeyEvent* E) override;
    bool eventFilter(QObject* O, QEvent* E) override;
    void resizeEvent(QResizeEvent* E) override;

private:
    void Olustur();
    QMenuBar* Menu_Olustur();
    QWidget* Adaptor_Bar_Olustur();
    void Adaptorleri_Yukle();
    void Listeyi_Temizle();
    void Listeyi_Doldur();
    // The end of a search: the window usable again, the list filled (or the
    // blinking "nothing found"), its errors under Hata_Basligi, Arama_Bitti.
    void Arama_Sonu(const QString& Hata_Basligi, bool Listeye_Odak);
    // What the overlay says while a direct search waits, and the message when nobody answered.
    static QString Dogrudan_Bekleme_Metni(const QString& Ip);
    static QString Dogrudan_Yanitsiz_Metni(const QString& Ip);
    void Satir_Yaz(QTreeWidgetItem* Item, const TDeviceInfo& D);
    // Every column of the list as wide as the longest text it shows.
    void Sutunlari_Uydur();
    // The size the window opens with.
    QSize Varsayilan_Boyut() const;
    void Renkleri_Yaz();
    void Durum_Yaz();
    void Kontrolleri_Etkinlestir(bool Enabled);
    void Bekleme_Goster(bool Show, const QString& Msg = QString());
    void Gosterge_Baslat(int Interval, int Max);
    void Gosterge_Bitir();
    void Gosterge_Bekle();
    void Cihaz_Bulunamadi_Goster(bool Show);
    void Timer_Cihaz_BulunamadiTimer();
    void Hatalari_Goster(const QString& Baslik);
    bool Secim_Kontrol();
    void Edit_Change(QObject* Sender);
    void Board_ListDblClick();
    // The end of a configuration write: the window usable again, the list's
    // duplicates marked, and Hata (of Type) when the device did not accept or
    // the word that it is gone when it is no longer Listede.
    void Yazma_Sonu(bool Ok, bool Listede, const QString& Hata, int Type);
    // The start of a command on the selected device: the window is busy and
    // its controls disabled before anything else runs, and the device is
    // handed on by its key only, as every wait of the command lets other work
    // replace the list. Nothing (the operator told why) when nothing is listed
    // or selected, or while another operation runs.
    std::optional<TCihazAnahtari> Komut_Baslat();
    // The command's device, looked up now; nullptr when it is no longer
    // listed.
    TDeviceInfo* Listedeki(const TCihazAnahtari& Key) const;
    // The list row that shows the device; nullptr when none does.
    QTreeWidgetItem* Satiri(const TDeviceInfo& D) const;
    // Every device's clock, for the commands that give a device new settings.
    void Saati_Esitle();
    // Sends what Gonder sends while the progress bar steps and the controls
    // are disabled; with Bos_Panel the overlay is shown without a message.
    bool Gostergeli_Gonder(const std::function<bool()>& Gonder, bool Bos_Panel);
    // A command on one device sent as Gostergeli_Gonder sends it; Hata when it
    // could not be sent.
    void Cihaza_Gostergeli_Gonder(const TCihazAnahtari& Key,
                                  const std::function<bool(const TDeviceInfo&)>& Gonder,
                                  bool Bos_Panel, const QString& Hata);
    // The list view and the pages without any device, for a list that is
    // emptied or replaced.
    void Gorunumu_Temizle();
    // A failed command: Baslik, then the core's reasons (Bilinmiyorsa when it
    // gave none).
    void Hata_Goster(const QString& Baslik, int Type, const QString& Bilinmiyorsa = QString());
    void Ping2();
    void Ping1();

    std::unique_ptr<TNetworkCommands> FKomutlar;
    TQorNetworkAdaptors FAdaptors;
    std::unique_ptr<TDeviceInfo> FDI;
    int FSonSecilen = -1;
    bool FKopyalandi = false;
    bool FServis_Modu = false;
    QList<QAction*> FGizli_Komutlar; // main-menu entries that stay hidden and disabled
    bool FIslem_Suruyor = false;
    QString FDevice_Password;

    QMenuBar* FMenu = nullptr;
    QWidget* FPanel_Adaptor = nullptr;
    TRptHorLine* FRptHorLine1 = nullptr;
    QComboBox* FCombo_Network = nullptr;
    QComboBox* FCombo_Port = nullptr;
    QToolButton* FBtn_Ara_Adaptor = nullptr;
    QToolButton* FBtn_Gonder = nullptr;
    QToolButton* FBtn_Ekle_Adaptor = nullptr;
    QToolButton* FBtn_Device_Id_Uret = nullptr;
    QToolButton* FBtn_Id_Degistir = nullptr;
    QWidget* FAlan = nullptr;
    TKvnListView* FBoard_List = nullptr;
    QMenu* FPopup_Liste = nullptr;
    QLabel* FPanel_Cihaz_Bulunamadi = nullptr;
    QTabWidget* FPageControl1 = nullptr;
    QWidget* FPanel_Firmware = nullptr;
    QPointer<QWidget> FFirmware_Paneli;
    TNetworkPages* FPages = nullptr;
    TPingPage* FPing2 = nullptr;
    TPingPage* FPing1 = nullptr;
    QFrame* FPanel_Layer = nullptr;
    QLabel* FPanel_Mesaj = nullptr;
    QProgressBar* FGosterge = nullptr;
    QStatusBar* FStatus = nullptr;
    QLabel* FStatus_Text = nullptr;
    QTimer* FTimer_Show = nullptr;
    QTimer* FTimer_Cihaz_Bulunamadi = nullptr;
    int FBlink_Tag = 0;
    QTimer* FTimer_Gosterge = nullptr;
};
