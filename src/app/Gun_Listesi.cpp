/*
 * Sets up a list view as one column headed "Haftanın Günleri" with seven weekday rows, Monday
 * first, each unchecked and with a check box, while its editing is switched off.
 */
#include "app/Gun_Listesi.h"

#include "controls/KvnListView.h"

void Gun_Listesi_Kur(TKvnListView* Liste)
{
    static const char* const Gunler[7] = {"Pazartesi", "Salı",      "Çarşamba", "Perşembe",
                                          "Cuma",      "Cumartesi", "Pazar"};
    Liste->setHeaderLabels({QStringLiteral("Haftanın Günleri")});
    Liste->SetCheckboxes(true);
    Liste->SetEditing(false);
    for (const char* Gun : Gunler) {
        auto* Item = new QTreeWidgetItem(Liste);
        // Rows can be ticked but nothing can be dropped onto a day row.
        Item->setFlags((Item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
        Item->setCheckState(0, Qt::Unchecked);
        Item->setText(0, QString::fromUtf8(Gun));
    }
}
