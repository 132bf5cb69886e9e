/*
 * Keeps the announcement bar in step with the database. Yukle clears the model's buttons, loads
 * the stored announcements and lays them out, binding each button's click and menu entries back to
 * this object. Each add, edit or delete first changes the model's buttons in memory. Yeniden_Kur
 * then stores the whole list from those buttons and calls Yukle, so the bar is rebuilt from what
 * was stored. Dialog_Goster is the one place that asks for a description and a file, and a change
 * goes ahead only when it returns true.
 */
#include "app/Anons_Islemleri.h"

#include "app/Sarki_Kutusu.h"
#include "app/dialogs/Form_PanelButtons_Ekle.h"
#include "controls/MyComboBox.h"
#include "controls/Panel_Buttons.h"
#include "data/widgets/Main_Class.h"
#include "utility/kSistem.h"
#include "utility/kStr.h"
#include "utility/widgets/kMesaj.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <exception>

namespace {

// The announcements could not be read or stored: a failure, shown as the window's other
// failures are.
void hata(const QString& Metin)
{
    kMesaj::Mesaj(nullptr, Metin, QGuiApplication::applicationDisplayName(), kMesaj::MB_ICONERROR);
}

} // namespace

TAnonsIslemleri::TAnonsIslemleri(TMainClass& Model, QWidget* Panel_Anonslar,
                                 std::function<void(const QString&)> Yurut,
                                 std::function<QString()> Secili_Dosya, QWidget* Sahip)
    : QObject(Sahip), FModel(Model), FPanel_Anonslar(Panel_Anonslar), FYurut(std::move(Yurut)),
      FSecili_Dosya(std::move(Secili_Dosya)), FSahip(Sahip)
{
    // Owned by the window, as the buttons' own menus are by their buttons.
    FPopupMenu_Anonslar = new QMenu(Sahip);
    FPopupMenu_Anonslar->setObjectName(QStringLiteral("PopupMenu_Anonslar"));
    const auto oge = [this](const QString& Baslik, const QString& Ad) {
        QAction* a = FPopupMenu_Anonslar->addAction(Baslik);
        a->setObjectName(Ad);
        a->setData(0);
        return a;
    };
    connect(oge(QStringLiteral("Ekle"), QStringLiteral("MenuItem_Anonslar_Ekle")),
            &QAction::triggered, this, &TAnonsIslemleri::MenuItem_Buton_EkleClick);
    QAction* duzelt = oge(QStringLiteral("Düzelt"), QStringLiteral("MenuItem_Anonslar_Duzelt"));
    // Each entry passes its own action as Sender, so ActionTag reads the data of 0 set in oge.
    connect(duzelt, &QAction::triggered, this,
            [this, duzelt] { MenuItem_Buton_DuzeltClick(duzelt); });
    QAction* sil = oge(QStringLiteral("Sil"), QStringLiteral("MenuItem_Anonslar_Sil"));
    connect(sil, &QAction::triggered, this, [this, sil] { MenuItem_Buton_SilClick(sil); });
}

void TAnonsIslemleri::Yukle()
{
    TPanelButtons& dugmeler = FModel.Anonslar;
    dugmeler.FreeButtons();
    QList<TVeritabani::TAnons> kayitli;
    try {
        // When the load fails, kayitli stays empty, so after the message the bar is laid out with
        // no buttons.
        kayitli = FModel.DB.Load_Anonslar();
    } catch (const std::exception& e) {
        hata(QStringLiteral("Anonslar okunamadı: ") + QString::fromUtf8(e.what()));
    }
    // The callbacks capture this, so this object has to outlive the buttons that CreateButtons
    // makes from them.
    for (const TVeritabani::TAnons& a : kayitli)
        dugmeler.AddButton(
            a.Id, a.Caption, a.Dosya_Adi,
            [this](QObject* Sender, const QString& Value) { Anons_Yurut(Sender, Value); },
            [this](QObject*) { MenuItem_Buton_EkleClick(); },
            [this](QObject* Sender) { MenuItem_Buton_DuzeltClick(Sender); },
            [this](QObject* Sender) { MenuItem_Buton_SilClick(Sender); });
    dugmeler.CreateButtons(FPanel_Anonslar, Dugme_Genisligi);
}

void TAnonsIslemleri::Yeniden_Kur()
{
    QList<TVeritabani::TAnons> liste;
    const TPanelButtons& dugmeler = FModel.Anonslar;
    // The list is taken from the buttons in bar order, and each entry carries its DB_Id. An
    // announcement added in ListView_Anonslara_Ekle carries the -1 it was given there.
    for (qint64 i = 0; i < dugmeler.Count(); ++i)
        liste.append({dugmeler[i]->DB_Id, dugmeler[i]->Caption, dugmeler[i]->Value});
    try {
        FModel.DB.Save_Anonslar(liste);
    } catch (const std::exception& e) {
        hata(QStringLiteral("Anonslar kaydedilemedi: ") + QString::fromUtf8(e.what()));
    }
    // Loaded back either way: after a failed store the bar shows the stored list again.
    Yukle();
}

bool TAnonsIslemleri::Dialog_Goster(const QString& Baslik, QString& Aciklama, QString& Dosya)
{
    TFormPanelButtonsEkle form(FSahip);
    form.setWindowTitle(Baslik);
    form.Dosyalari_Doldur(Kart_Sarkilari(FModel));
    form.Edit_Aciklama->setText(Aciklama);
    form.Combo_Dosya->SetValue(Dosya);
    form.Combo_DosyaSelect();
    // On Cancel, Aciklama and Dosya are left as the caller passed them.
    if (form.exec() != QDialog::Accepted)
        return false;
    // A description or file that is blank after trimming counts as a refusal even on OK. The text
    // handed back is untrimmed.
    if (kStr::Trim(form.Edit_Aciklama->text()).isEmpty() ||
        kStr::Trim(form.Combo_Dosya->currentText()).isEmpty())
        return false;
    Aciklama = form.Edit_Aciklama->text();
    Dosya = form.Combo_Dosya->currentText();
    return true;
}

void TAnonsIslemleri::ListView_Anonslara_Ekle(const QString& AFileName)
{
    QString aciklama = kSistem::ExtractFileNameNoExt(AFileName);
    QString dosya = AFileName;
    if (!Dialog_Goster(QStringLiteral("Anons Ekle"), aciklama, dosya))
        return;
    // No callbacks are given here because Yeniden_Kur calls Yukle at once, which rebuilds every
    // button with its callbacks.
    FModel.Anonslar.AddButton(-1, aciklama, dosya, {}, {}, {}, {});
    Yeniden_Kur();
}

void TAnonsIslemleri::MenuItem_Buton_EkleClick()
{
    // With no Secili_Dosya callback, or nothing chosen on the file-management page, Ekle does
    // nothing.
    const QString dosya = FSecili_Dosya ? FSecili_Dosya() : QString();
    if (!dosya.isEmpty())
        ListView_Anonslara_Ekle(dosya);
}

void TAnonsIslemleri::MenuItem_Buton_DuzeltClick(QObject* Sender)
{
    const int i = TPanelButtons::ActionTag(Sender);
    // A tag outside the bar's buttons leaves everything as it is, with no dialog and no store.
    if (i < 0 || i >= FModel.Anonslar.Count())
        return;
    const qint64 kimlik = FModel.Anonslar[i]->DB_Id;
    QString aciklama = FModel.Anonslar[i]->Caption;
    QString dosya = FModel.Anonslar[i]->Value;
    if (!Dialog_Goster(QStringLiteral("Anons Düzelt"), aciklama, dosya))
        return;
    // Found again by its identity: the bar may have been rebuilt while the dialog was up.
    for (qint64 j = 0; j < FModel.Anonslar.Count(); ++j)
        if (FModel.Anonslar[j]->DB_Id == kimlik) {
            FModel.Anonslar[j]->Caption = aciklama;
            FModel.Anonslar[j]->Value = dosya;
            Yeniden_Kur();
            return;
        }
}

void TAnonsIslemleri::MenuItem_Buton_SilClick(QObject* Sender)
{
    const int i = TPanelButtons::ActionTag(Sender);
    // Only a negative tag is turned away here. Otherwise the button at that index is removed, and
    // the remaining list is stored and loaded back.
    if (i < 0)
        return;
    FModel.Anonslar.Delete(i);
    Yeniden_Kur();
}

void TAnonsIslemleri::Anons_Yurut(QObject*, const QString& Value)
{
    const QString dosya = kStr::Trim(Value);
    if (!dosya.isEmpty())
        FYurut(dosya);
}
