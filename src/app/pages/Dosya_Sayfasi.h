#pragma once

#include "device/MDevice_Lib.h"
#include "device/Wave_Header.h"

#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <functional>

class QAction;
class TCihazIslemi;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class TSayfaCercevesi;
class TKvnListView;
class TMainClass;

// The file-management page: the sound files on the current device's card
// with the card's free and total space. Files chosen on the PC are converted
// into the device's sound format and uploaded, or written into a folder on the
// PC instead; files are deleted from the card, and the card's list is read
// again with "Eşitle". Every change of the list is stored at once.
class TDosyaSayfasi : public QWidget
{
    Q_OBJECT
public:
    // Asks the operator for sound files to convert; empty when cancelled.
    using TDosya_Secici = std::function<QStringList(QWidget* Sahip, const QString& Baslik)>;
    // Asks the operator for a folder; empty when cancelled.
    using TKlasor_Secici = std::function<QString(QWidget* Sahip, const QString& Baslik)>;

    TDosyaSayfasi(TSayfaCercevesi& Form, QWidget* AParent = nullptr);

    // The window's first fill: the stored disk information, the file list and its count.
    void Doldur();

    void Btn_Load_FilesClick();
    void Btn_Delete_FilesClick();
    void MenuItem_SD_Karta_Dosya_EkleClick(QAction* Sender);
    void MenuItem_Klasore_Dosya_EkleClick(QAction* Sender);
    void Label_Disk_InfoDblClick();
    void MenuItem_Dosyalar_YurutClick();
    // "Anonslara Ekle" of the spare file-list menu: the selected row's file to the
    // announcement dialog; nothing without a selected row.
    void MenuItem_FileList_Anonslara_EkleClick();
    // The file of the list's selected row; empty when no row is selected.
    QString Secili_Dosya_Adi() const;

    // The file and folder dialogs; tests put their own choosers in.
    void Dosya_Secici_Ayarla(TDosya_Secici Secici) { FDosya_Secici = std::move(Secici); }
    void Klasor_Secici_Ayarla(TKlasor_Secici Secici) { FKlasor_Secici = std::move(Secici); }

    // 8 gives 8-bit samples, any other tag 10-bit ones.
    static TWaveBitsPerSample Get_File_Wave_Format(qint64 AValue);

    TKvnListView* ListView_FileList() const { return FListView_FileList; }
    QLabel* Label_FileList_Count() const { return FLabel_FileList_Count; }
    QLabel* Label_Disk_Info() const { return FLabel_Disk_Info; }
    QProgressBar* Gosterge_Disk() const { return FGosterge_Disk; }
    QPushButton* Btn_Dosya_Ekle() const { return FBtn_Dosya_Ekle; }
    QPushButton* Btn_Delete_Files() const { return FBtn_Delete_Files; }
    QPushButton* Btn_Load_Files() const { return FBtn_Load_Files; }
    QMenu* PopupMenu_SD_Karta_Ekle() const { return FPopupMenu_SD_Karta_Ekle; }
    QMenu* PopupMenu_Panel_Anonslar() const { return FPopupMenu_Panel_Anonslar; }
    // Spare menus that no control opens.
    QMenu* YEDEK_PopupMenu_SD_Karta_Ekle() const { return FYEDEK_PopupMenu_SD_Karta_Ekle; }
    QMenu* PopupMenu_FileList_Anonslara_Ekle() const { return FPopupMenu_FileList_Anonslara_Ekle; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool GetDiskInfo();
    void ShowDiskInfo();
    // Stores the model's files, loads them again in name order and shows them.
    void Listeyi_Kaydet_Ve_Goster();
    // Fills the view and its count label from the model.
    void Listeyi_Goster();
    void Btn_Dosya_EkleClick();
    void ListView_FileListKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // Converts Kaynak into Hedef, trying up to five times with Ara_Dongu pauses of 1 ms
    // between tries; after the last failure the operator is told.
    static bool Donustur(const QString& Kaynak, const QString& Hedef, TWaveBitsPerSample Bit,
                         quint32 Ara_Dongu);
    // What became of the file that was on its way when an upload stopped.
    enum class TYarimDosya
    {
        Yok,        // none was on its way
        Silindi,    // deleted from the card
        Kaldi,      // the card still lists it
        Bilinmiyor, // the card could not be read: it may still be there
        Sorulmadi   // the device did not answer: it may still be there
    };
    // An upload that stopped part-way, by the operator (Iptal) or with the failure Kod: what
    // was on its way is cleaned up as far as the device lets and playback is released, each
    // wait showing on the wait panel what it waits for; then one message tells why the upload
    // ended and what may be left on the card, and nothing more is waited for.
    void Yukleme_Kesildi(TCihazIslemi& Islem, quint8 Kod, bool Iptal, const QString& Yarim);
    // After an upload that stopped part-way: the file that was on its way is deleted from
    // the card and the card's list read again; when the device cannot be reached the entry
    // goes, since the card may hold it only in part.
    TYarimDosya Yarim_Kalani_Temizle(const QString& Yarim);
    // The model's and the view's entries of the file Yarim go: the card may hold it in part
    // only, and its first block replaced an older file of its name.
    void Yarim_Kalani_Listeden_Cikar(const QString& Yarim);
    // The lines that tell the operator what became of the file Yarim.
    static QStringList Yarim_Dosya_Satirlari(TYarimDosya Durum, const QString& Yarim);
    // True when every file's name fits the device's name field; otherwise the upload is
    // refused before anything is converted or sent, naming each such file and the limit.
    static bool Adlar_Sigar(const QStringList& Dosyalar, TCihazIslemi& Islem);
    TMainClass& Model() const;

    TSayfaCercevesi& FForm;
    TDosya_Secici FDosya_Secici;
    TKlasor_Secici FKlasor_Secici;

    TKvnListView* FListView_FileList = nullptr;
    QLabel* FLabel_FileList_Count = nullptr;
    QPushButton* FBtn_Dosya_Ekle = nullptr;
    QPushButton* FBtn_Delete_Files = nullptr;
    QPushButton* FBtn_Load_Files = nullptr;
    QMenu* FPopupMenu_SD_Karta_Ekle = nullptr;
    QMenu* FPopupMenu_Panel_Anonslar = nullptr;
    QMenu* FYEDEK_PopupMenu_SD_Karta_Ekle = nullptr;
    QMenu* FPopupMenu_FileList_Anonslara_Ekle = nullptr;

    QLabel* FImage_SD_Disk = nullptr;
    QLabel* FLabel_Disk_Info = nullptr;
    QLabel* FLabel_SD_Kart_Boyutu = nullptr;
    QProgressBar* FGosterge_Disk = nullptr;
};
