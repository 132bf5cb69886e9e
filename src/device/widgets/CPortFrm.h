#pragma once

#include "device/CPort.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

// The serial port's settings dialog. It works on a loose copy of the port's
// flow control, so what the dialog does not show (the Xon/Xoff characters,
// DSR sensitivity, ...) goes back to the port exactly as it was.
class TSerialFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TSerialFrm(QWidget* parent = nullptr);

    // Shows the port's values.
    void Goster(const TComPort& Port);
    // Sets the shown values through the port's setters; an open port takes
    // them at once (a new port name opens the new line).
    void Uygula(TComPort& Port) const;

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

private:
    TComFlowControl FFlowControl;
};

// Shows the settings dialog for `Port`; with "OK" the chosen values go to the
// port and the result is true, with "Cancel" nothing changes. A free function
// here rather than a member of the port, so the port's library stays free of
// widgets and a program that never shows the dialog never links them.
bool ShowSetupDialog(TComPort& Port, QWidget* Parent = nullptr);
