#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMenu;
class QWidget;
class TMainClass;

// The announcement bar's work: each stored announcement is a button that plays its file of the
// device's card; the dialog adds and edits them and a button's menu deletes them. After every
// change the list is stored, loaded back and the bar laid out again, so the buttons always show
// what the database holds (a failed store shows its reason and the stored list stays).
class TAnonsIslemleri : public QObject
{
    Q_OBJECT
public:
    static constexpr int Dugme_Genisligi = 100;

    // Yurut plays a file of the card and reports a refusal; Secili_Dosya is the file chosen on
    // the file-management page (empty when none), which a button's "Ekle" offers.
    TAnonsIslemleri(TMainClass& Model, QWidget* Panel_Anonslar,
                    std::function<void(const QString&)> Yurut,
                    std::function<QString()> Secili_Dosya, QWidget* Sahip);

    // Loads the stored announcements and lays the bar out (the window's first fill).
    void Yukle();

    // Offers AFileName of the card to the dialog as a new announcement.
    void ListView_Anonslara_Ekle(const QString& AFileName);
    // "Ekle" of a button's menu: the file chosen on the file-management page, if any.
    void MenuItem_Buton_EkleClick();
    // "Düzelt" and "Sil" of a button's menu; the entry's tag names the button.
    void MenuItem_Buton_DuzeltClick(QObject* Sender);
    void MenuItem_Buton_SilClick(QObject* Sender);
    // A button's click: plays its file, trimmed; a blank name plays nothing.
    void Anons_Yurut(QObject* Sender, const QString& Value);

    // A spare of a button's menu ("Ekle", "Düzelt", "Sil") that no control opens; its entries
    // run the handlers above with the tag 0, so "Düzelt" and "Sil" act on the first button.
    QMenu* PopupMenu_Anonslar() const { return FPopupMenu_Anonslar; }

private:
    // Shows the dialog with its caption, description and song; true on OK with both filled.
    bool Dialog_Goster(const QString& Baslik, QString& Aciklama, QString& Dosya);
    void Yeniden_Kur();

    TMainClass& FModel;
    QWidget* FPanel_Anonslar;
    std::function<void(const QString&)> FYurut;
    std::function<QString()> FSecili_Dosya;
    QWidget* FSahip;
    QMenu* FPopupMenu_Anonslar = nullptr;
};
