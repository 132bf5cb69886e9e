/*
 * Lays out the OK/Cancel button row for small dialogs and installs the key handling for Enter and
 * Esc. Only "İptal" gets a connection here, to reject(); the caller wires "Tamam" itself. The key
 * preview sees keys before the focused control does.
 */
#include "app/Dialog_Dugmeleri.h"

#include "app/Tus_Onizleme.h"
#include "utility/widgets/kEkran.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

QHBoxLayout* Tamam_Iptal_Satiri(QDialog* Dialog, QPushButton*& Btn_Tamam, QPushButton*& Btn_Iptal)
{
    Btn_Tamam = new QPushButton(QStringLiteral("Tamam"), Dialog);
    Btn_Tamam->setObjectName(QStringLiteral("Btn_Tamam"));
    Btn_Iptal = new QPushButton(QStringLiteral("İptal"), Dialog);
    Btn_Iptal->setObjectName(QStringLiteral("Btn_Iptal"));
    // Only the cancel button is connected; the caller must connect Btn_Tamam itself.
    QObject::connect(Btn_Iptal, &QPushButton::clicked, Dialog, &QDialog::reject);
    auto* satir = new QHBoxLayout;
    satir->addStretch();
    satir->addWidget(Btn_Tamam);
    satir->addWidget(Btn_Iptal);
    return satir;
}

void Dialog_Tuslari(QDialog* Dialog, const std::function<void()>& Tamam)
{
    new TTusOnizleme(Dialog, [Dialog, Tamam](QKeyEvent* E) {
        switch (E->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Returning false leaves Enter with the focused control, so a dialog without Tamam
            // keeps its default button or editor behaviour.
            if (!Tamam)
                return false;
            Tamam();
            return true;
        case Qt::Key_Escape:
            kEkran::Form_Kapat(Dialog, E->key());
            return true;
        default:
            return false;
        }
    });
}
