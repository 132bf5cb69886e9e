/*
 * Turns device types and statuses into their display texts and back, builds the manager that owns
 * the command library and the device list, checks one device's presence, and writes uncaught
 * exceptions to stderr. The text-to-enumeration conversions strip blanks before comparing, and a
 * text they do not know gives dtNone or dsNone. Cihaza_Baglan stores its result in the record as
 * well as returning it.
 */
#include "device/Devices_Lib.h"

#include "device/MDevice_Lib.h"
#include "utility/kStr.h"

#include <QTextStream>
#include <QTimer>

namespace {

const QString kTypeText = QStringLiteral("Tunestra");
const QString kUnknownText = QStringLiteral("Bilinmiyor");
const QString kConnectedText = QStringLiteral("Bağlantı Kuruldu");
const QString kNotConnectedText = QStringLiteral("Bağlantı Kurulamadı");

} // namespace

QString TDevicesLib::ConvertToDeviceType(TDeviceType Device_Type)
{
    // Only dtTunestra100 has a text; dtNone gives an empty string.
    return Device_Type == dtTunestra100 ? kTypeText : QString();
}

TDevicesLib::TDeviceType TDevicesLib::ConvertToDeviceType(const QString& Device_Type)
{
    // Blanks are stripped from the input only, as kTypeText has none: " Tunestra " still gives
    // dtTunestra100.
    return kStr::Bosluk_At(Device_Type) == kTypeText ? dtTunestra100 : dtNone;
}

QString TDevicesLib::ConvertToDeviceStatus(TDeviceStatus Device_Status)
{
    switch (Device_Status) {
    case dsConnected:
        return kConnectedText;
    case dsNotConnected:
        return kNotConnectedText;
    case dsNone:
        break;
    }
    return {};
}

TDevicesLib::TDeviceStatus TDevicesLib::ConvertToDeviceStatus(const QString& Device_Status)
{
    // The texts are compared without their blanks, so a text typed or stored
    // without them still names its status.
    const QString plain = kStr::Bosluk_At(Device_Status);
    if (plain == kStr::Bosluk_At(kConnectedText))
        return dsConnected;
    if (plain == kStr::Bosluk_At(kNotConnectedText))
        return dsNotConnected;
    return dsNone;
}

void TDevicesLib::LoadDeviceTypes(QStringList& Items)
{
    // The items come in the order of the enumeration, so indexes 0 and 1 match dtNone and
    // dtTunestra100.
    Items << kUnknownText << kTypeText;
}

TDevicesLib::TDevicesLib() : FMDeviceLib_(std::make_unique<TMDeviceLib>()) {}

TDevicesLib::~TDevicesLib()
{
    // The library's worker and link go before the list, as they were made after it.
    FMDeviceLib_.reset();
    FDeviceList_.Clear();
}

TDevicesLib::TDeviceStatus TDevicesLib::Cihaza_Baglan(TDeviceInfo& Cihaz)
{
    TDeviceStatus status = dsNone;
    if (Cihaz.Device_Type == dtTunestra100)
        status = FMDeviceLib_->Device_Control(Cihaz.Socket.Source, quint32(Cihaz.Socket.Port.Value),
                                              quint32(Cihaz.Socket.Device_Num.Value))
                     ? dsConnected
                     : dsNotConnected;
    Cihaz.Device_Status = status;
    return status;
}

void TDevicesLib::___Exception(QObject* Sender, const QString& Message)
{
    // The "?" stays when no sender is given.
    QString where = QStringLiteral("?");
    try {
        if (Sender) {
            where = QString::fromLatin1(Sender->metaObject()->className());
            if (!Sender->objectName().isEmpty())
                where += QStringLiteral(" \"%1\"").arg(Sender->objectName());
        }
        // qobject_cast gives null for a null sender or one that is not a timer, so only timers are
        // stopped.
        if (auto* timer = qobject_cast<QTimer*>(Sender))
            timer->stop();
    } catch (...) {
        // Stopping the timer is a courtesy; the report below must still go out.
    }
    QTextStream(stderr) << "Unhandled exception in " << where << ": " << Message << Qt::endl;
}
