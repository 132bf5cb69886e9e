#pragma once

#include "device/CPort.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The serial port's settings dialog. It works on a loose copy of the port's
// flow control, so what the dialog does not show (the Xon/Xoff characters,
// DSR sensitivity, ...) goes back to the port exactly as it was. "OK" sets
// every value or none: when the port refuses them, the dialog says why and
// stays open, the port as it was.
class TSerialFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TSerialFrm(QWidget* parent = nullptr);

    // Shows the port's values; "OK" sets the chosen ones on this port.
    void Goster(TComPort& Port);
    // Sets the shown values on the port all at once; an open port takes them
    // at once (a new port name opens the new line). False, with the reason
    // shown in the dialog, when the port refused them.
    bool Uygula(TComPort& Port);
    // The chosen values.
    TComAyarlari Secilenler() const;

    QComboBox* ComboPort;
    QComboBox* ComboBaudRate;
    QComboBox* ComboStopBits;
    QComboBox* ComboDataBits;
    QComboBox* ComboParity;
    QCheckBox* CheckCTS;
    QCheckBox* CheckDSR;
    QCheckBox* CheckXonXoffOut;
    QCheckBox* CheckXonXoffIn;
    QButtonGroup* RadioRTS;
    QButtonGroup* RadioDTR;
    QPushButton* ButtonRtsCts;
    QPushButton* ButtonDtrDsr;
    QPushButton* ButtonXonXoff;
    QPushButton* ButtonClearAll;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    // Why the port refused the values of the last "OK"; hidden until then.
    QLabel* LabelHata;

private:
    void ButtonOKClick();
    // One and a half stop bits exist only with five data bits.
    void Durma_Bitlerini_Sinirla();

    TComFlowControl FFlowControl;
    TComPort* FPort = nullptr;
};

// Shows the settings dialog for `Port`; with "OK" the chosen values go to the
// port and the result is true, with "Cancel" nothing changes. Nothing it
// runs into leaves it as an exception. A free function
// here rather than a member of the port, so the port's library stays free of
// widgets and a program that never shows the dialog never links them.
bool ShowSetupDialog(TComPort& Port, QWidget* Parent = nullptr);
