/*
 * Builds the shared pieces of the pages: the song pop-up menu the frame hangs on a list, a
 * finished picture button, and the file name of a list's selected row. The menu's add entry reads
 * the file through the caller's callback and hands it to the frame. Its play entry runs the page's
 * own callback.
 */
#include "app/pages/Sayfa_Cercevesi.h"

#include "controls/ImageButton.h"
#include "controls/KvnListView.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>

QMenu* TSayfaCercevesi::Sarki_Menusu(QAbstractScrollArea* Liste, const QString& Ekle_Adi,
                                     const QString& Yurut_Adi, const std::function<void()>& Yurut,
                                     const std::function<QString()>& Secili_Dosya)
{
    auto* menu = new QMenu(Liste);
    QAction* ekle = menu->addAction(QStringLiteral("Anonslara Ekle"));
    ekle->setObjectName(Ekle_Adi);
    QObject::connect(ekle, &QAction::triggered, Liste, [this, Secili_Dosya] {
        // An empty callback counts as no selection, so nothing is offered.
        const QString dosya = Secili_Dosya ? Secili_Dosya() : QString();
        if (!dosya.isEmpty())
            ListView_Anonslara_Ekle(dosya);
    });
    QAction* yurut = menu->addAction(QStringLiteral("Yürüt"));
    yurut->setObjectName(Yurut_Adi);
    QObject::connect(yurut, &QAction::triggered, Liste, Yurut);
    // The entry follows the frame each time the menu opens, so it comes alive
    // when the frame gains its announcement dialog.
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [this, ekle] { ekle->setEnabled(Anons_Ekleme_Var()); });
    // Set once here too, so the entry already has the frame's state before the menu first opens.
    ekle->setEnabled(Anons_Ekleme_Var());
    Liste->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        Liste, &QWidget::customContextMenuRequested, menu,
        [Liste, menu](const QPoint& Pos) { menu->popup(Liste->viewport()->mapToGlobal(Pos)); });
    return menu;
}

TImageButton* Resim_Dugmesi(QWidget* Sahip, const QPixmap& Resim, const QString& Ipucu,
                            const QString& Ad)
{
    auto* b = new TImageButton(Sahip);
    b->SetPicture(Resim);
    b->setToolTip(Ipucu);
    b->setObjectName(Ad);
    // Built in code, the button is complete here; until then it ignores the mouse.
    b->Loaded();
    return b;
}

QString Secili_Dosya(const TKvnListView* Liste)
{
    const int satir = Liste->ItemIndex();
    // Row -1 means no selection.
    return satir >= 0 ? Liste->Items(satir)->text(0) : QString();
}
