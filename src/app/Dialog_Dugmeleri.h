#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The "Tamam" / "İptal" row at the bottom right of the program's small dialogs. "İptal"
// cancels the dialog; what "Tamam" does is the dialog's own business. The buttons carry the
// object names "Btn_Tamam" and "Btn_Iptal".
QHBoxLayout* Tamam_Iptal_Satiri(QDialog* Dialog, QPushButton*& Btn_Tamam, QPushButton*& Btn_Iptal);
