#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;

// The "Tamam" / "İptal" row at the bottom right of the program's small dialogs. "İptal"
// cancels the dialog; what "Tamam" does is the dialog's own business. The buttons carry the
// object names "Btn_Tamam" and "Btn_Iptal".
QHBoxLayout* Tamam_Iptal_Satiri(QDialog* Dialog, QPushButton*& Btn_Tamam, QPushButton*& Btn_Iptal);

// Enter and Esc of a small dialog, wherever the focus is: Esc closes it as the close key of
// every window does, and Enter runs Tamam when one is given (without one, Enter stays with the
// focused control). Call once the dialog's controls are built.
void Dialog_Tuslari(QDialog* Dialog, const std::function<void()>& Tamam = {});
