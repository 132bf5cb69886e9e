/*
 * A dialog for a serial port's settings. Goster fills its lists and flow-control controls from a
 * TComPort, Secilenler reads them back into a TComAyarlari, and Uygula hands that to the port when
 * OK is pressed. Preset buttons set groups of flow-control controls together, and the data-bits
 * list limits which stop bits may be chosen. ShowSetupDialog builds the dialog, fills it from the
 * port, runs it and reports whether it was accepted.
 */
#include "device/widgets/CPortFrm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <cstring>

namespace {

// A combo box whose index i holds items[i]; Goster and Secilenler treat these indices as enum
// values, so the item order must follow the enum order.
QComboBox* Liste(const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    return combo;
}

// A titled box of radio buttons, each with its position as its group id, so button(int(enum)) and
// checkedId() line up with the enum order; the box goes into `into` and the group is returned.
QButtonGroup* Secenekler(const QString& title, const QStringList& items, QWidget* parent,
                         QBoxLayout* into)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    into->addWidget(box);
    return group;
}

} // namespace

TSerialFrm::TSerialFrm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Communication Settings"));

    QStringList ports;
    // Only COM1 to COM8 are listed; Goster adds any other name the port holds.
    for (int i = 1; i <= 8; ++i)
        ports << QStringLiteral("COM%1").arg(i);
    ComboPort = Liste(ports, this);
    QStringList rates;
    // One entry per enum step from br110 to br256000, shown as the rate's number; Goster and
    // Secilenler cast the combo index straight to and from TBaudRate.
    for (TBaudRate r = TBaudRate::br110; r <= TBaudRate::br256000; r = TBaudRate(int(r) + 1))
        rates << QString::number(TComPort::Baud_Degeri(r));
    ComboBaudRate = Liste(rates, this);
    // Order 1, 1.5, 2 is read as TStopBits by index, as are the data bits and parity lists below.
    ComboStopBits = Liste({QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}, this);
    ComboDataBits = Liste(
        {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}, this);
    ComboParity = Liste({QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
                         QStringLiteral("Mark"), QStringLiteral("Space")},
                        this);

    auto* lists = new QFormLayout;
    lists->addRow(QStringLiteral("Port"), ComboPort);
    lists->addRow(QStringLiteral("Baud rate"), ComboBaudRate);
    lists->addRow(QStringLiteral("Data bits"), ComboDataBits);
    lists->addRow(QStringLiteral("Stop bits"), ComboStopBits);
    lists->addRow(QStringLiteral("Parity"), ComboParity);

    auto* flow = new QGroupBox(QStringLiteral("Flow control"), this);
    auto* flow_layout = new QVBoxLayout(flow);
    CheckCTS = new QCheckBox(QStringLiteral("Cts output flow control"), flow);
    CheckDSR = new QCheckBox(QStringLiteral("Dsr output flow control"), flow);
    CheckXonXoffOut = new QCheckBox(QStringLiteral("Xon/Xoff output flow control"), flow);
    CheckXonXoffIn = new QCheckBox(QStringLiteral("Xon/Xoff input flow control"), flow);
    for (QCheckBox* c : {CheckCTS, CheckDSR, CheckXonXoffOut, CheckXonXoffIn})
        flow_layout->addWidget(c);
    auto* radios = new QHBoxLayout;
    RadioRTS = Secenekler(QStringLiteral("Rts input flow control"),
                          {QStringLiteral("Disable"), QStringLiteral("Enable"),
                           QStringLiteral("Handshake"), QStringLiteral("Toggle")},
                          flow, radios);
    RadioDTR = Secenekler(
        QStringLiteral("Dtr input flow control"),
        {QStringLiteral("Disable"), QStringLiteral("Enable"), QStringLiteral("Handshake")}, flow,
        radios);
    flow_layout->addLayout(radios);

    auto* presets = new QVBoxLayout;
    ButtonRtsCts = new QPushButton(QStringLiteral("Hardware (Rts/Cts)"), this);
    ButtonDtrDsr = new QPushButton(QStringLiteral("Hardware (Dtr/Dsr)"), this);
    ButtonXonXoff = new QPushButton(QStringLiteral("Software (Xon/Xoff)"), this);
    ButtonClearAll = new QPushButton(QStringLiteral("Clear all"), this);
    for (QPushButton* b : {ButtonRtsCts, ButtonDtrDsr, ButtonXonXoff, ButtonClearAll}) {
        // Without this, Enter in the dialog could press a preset instead of OK, the default
        // button.
        b->setAutoDefault(false);
        presets->addWidget(b);
    }
    presets->addStretch();

    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonOK->setDefault(true);
    ButtonCancel->setAutoDefault(false);
    LabelHata = new QLabel(this);
    LabelHata->setTextFormat(Qt::PlainText);
    LabelHata->setWordWrap(true);
    LabelHata->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Stays hidden until Uygula fails; it then shows why.
    LabelHata->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);

    auto* middle = new QHBoxLayout;
    middle->addWidget(flow, 1);
    middle->addLayout(presets);
    auto* main = new QVBoxLayout(this);
    main->addLayout(lists);
    main->addLayout(middle);
    main->addWidget(LabelHata);
    main->addLayout(buttons);

    // Presets only check controls, never uncheck others: Rts/Cts sets RTS to handshake and turns
    // CTS on, leaving the rest as they were.
    connect(ButtonRtsCts, &QPushButton::clicked, this, [this] {
        RadioRTS->button(int(TRTSFlowControl::rtsHandshake))->setChecked(true);
        CheckCTS->setChecked(true);
    });
    connect(ButtonDtrDsr, &QPushButton::clicked, this, [this] {
        RadioDTR->button(int(TDTRFlowControl::dtrHandshake))->setChecked(true);
        CheckDSR->setChecked(true);
    });
    connect(ButtonXonXoff, &QPushButton::clicked, this, [this] {
        CheckXonXoffOut->setChecked(true);
        CheckXonXoffIn->setChecked(true);
    });
    // Unchecks all four boxes and sets both RTS and DTR to disable.
    connect(ButtonClearAll, &QPushButton::clicked, this, [this] {
        for (QCheckBox* c : {CheckCTS, CheckDSR, CheckXonXoffOut, CheckXonXoffIn})
            c->setChecked(false);
        RadioRTS->button(int(TRTSFlowControl::rtsDisable))->setChecked(true);
        RadioDTR->button(int(TDTRFlowControl::dtrDisable))->setChecked(true);
    });
    // Each change of data bits re-checks which stop bits are allowed.
    connect(ComboDataBits, &QComboBox::currentIndexChanged, this,
            &TSerialFrm::Durma_Bitlerini_Sinirla);
    connect(ButtonOK, &QPushButton::clicked, this, &TSerialFrm::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Run once so the stop-bits list matches the starting data bits.
    Durma_Bitlerini_Sinirla();
}

void TSerialFrm::Durma_Bitlerini_Sinirla()
{
    // 1.5 stop bits are offered only with five data bits.
    const bool bes = ComboDataBits->currentIndex() == int(TDataBits::dbFive);
    // The default model of a QComboBox is a QStandardItemModel, whose items can be disabled one by
    // one.
    auto* model = qobject_cast<QStandardItemModel*>(ComboStopBits->model());
    model->item(int(TStopBits::sbOne5StopBits))->setEnabled(bes);
    // The longer stop stays: a line of more data bits takes two.
    if (!bes && ComboStopBits->currentIndex() == int(TStopBits::sbOne5StopBits))
        ComboStopBits->setCurrentIndex(int(TStopBits::sbTwoStopBits));
}

void TSerialFrm::ButtonOKClick()
{
    // Accepts only when there is no port or the port took the settings; otherwise the dialog stays
    // open with the reason shown.
    if (!FPort || Uygula(*FPort))
        accept();
}

void TSerialFrm::Goster(TComPort& Port)
{
    FPort = &Port;
    // A name the list does not hold (COM9 and up, a device path) is shown as
    // it is, so that "OK" without touching it keeps it.
    int i = ComboPort->findText(Port.PortNum());
    if (i < 0) {
        ComboPort->addItem(Port.PortNum());
        i = ComboPort->count() - 1;
    }
    ComboPort->setCurrentIndex(i);
    // The port's enum value is used as the combo index.
    ComboBaudRate->setCurrentIndex(int(Port.BaudRate()));
    // Data bits first: they may change what the stop bits offer.
    ComboDataBits->setCurrentIndex(int(Port.DataBits()));
    ComboStopBits->setCurrentIndex(int(Port.StopBits()));
    LabelHata->hide();
    // Parity is shown by its Bits() value, read back by Secilenler as TParityBits.
    ComboParity->setCurrentIndex(int(Port.Parity().Bits()));

    // Kept whole so that flow-control fields the dialog does not show pass through Secilenler
    // unchanged.
    FFlowControl = Port.FlowControl();
    CheckCTS->setChecked(FFlowControl.OutCTSFlow());
    CheckDSR->setChecked(FFlowControl.OutDSRFlow());
    CheckXonXoffOut->setChecked(FFlowControl.XonXoffOut());
    CheckXonXoffIn->setChecked(FFlowControl.XonXoffIn());
    RadioRTS->button(int(FFlowControl.ControlRTS()))->setChecked(true);
    RadioDTR->button(int(FFlowControl.ControlDTR()))->setChecked(true);
}

TComAyarlari TSerialFrm::Secilenler() const
{
    TComAyarlari a;
    a.PortNum = ComboPort->currentText();
    a.BaudRate = TBaudRate(ComboBaudRate->currentIndex());
    a.DataBits = TDataBits(ComboDataBits->currentIndex());
    a.StopBits = TStopBits(ComboStopBits->currentIndex());
    a.Parity = TParityBits(ComboParity->currentIndex());
    // Starts from the port's flow control and overwrites only the fields the dialog shows.
    a.FlowControl = FFlowControl;
    a.FlowControl.SetOutCTSFlow(CheckCTS->isChecked());
    a.FlowControl.SetOutDSRFlow(CheckDSR->isChecked());
    a.FlowControl.SetXonXoffOut(CheckXonXoffOut->isChecked());
    a.FlowControl.SetXonXoffIn(CheckXonXoffIn->isChecked());
    a.FlowControl.SetControlRTS(TRTSFlowControl(RadioRTS->checkedId()));
    a.FlowControl.SetControlDTR(TDTRFlowControl(RadioDTR->checkedId()));
    return a;
}

bool TSerialFrm::Uygula(TComPort& Port)
{
    QString neden;
    try {
        // Ayarla may throw; then the catch blocks build the reason and the dialog stays open.
        Port.Ayarla(Secilenler());
        LabelHata->hide();
        return true;
    } catch (const EComPort& e) {
        // Why comes first; the port's code and its text follow for whoever
        // looks further.
        const QString kod =
            QStringLiteral("kod %1: %2").arg(e.Code()).arg(EComPort::Mesaj(e.Code()));
        // The reason text comes first if there is one; otherwise the system error text for
        // WinCode; otherwise only the code and its message. For example, with an empty Neden and
        // WinCode 0, the result is just "kod N: message".
        if (!e.Neden().isEmpty())
            neden = e.Neden() + QStringLiteral(" (") + kod + QLatin1Char(')');
        else if (e.WinCode() > 0)
            neden = QString::fromLocal8Bit(std::strerror(e.WinCode())) + QStringLiteral(" (") +
                    kod + QLatin1Char(')');
        else
            neden = kod;
    } catch (const std::exception& e) {
        // Any other error shows its own text.
        neden = QString::fromStdString(e.what());
    }
    // A fixed first line, then the reason on the next line.
    LabelHata->setText(QStringLiteral("Port bu ayarları almadı; hiçbir şey değişmedi.\n") + neden);
    LabelHata->show();
    return false;
}

bool ShowSetupDialog(TComPort& Port, QWidget* Parent)
{
    // The port refuses values inside the dialog, which says why; anything
    // else that goes wrong must not run through the caller's event loop.
    try {
        // The dialog lives on the stack and is destroyed when this function returns, whatever the
        // result.
        TSerialFrm frm(Parent);
        frm.Goster(Port);
        return frm.exec() == QDialog::Accepted;
    } catch (const std::exception& e) {
        // Logged and reported as not accepted, so the exception never reaches the caller.
        qWarning("Communication Settings: %s", e.what());
        return false;
    }
}
