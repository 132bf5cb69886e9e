#include "device/Devices_Lib.h"

#include "utility/kStr.h"

namespace {

const QString kTypeText = QStringLiteral("Tunestra");
const QString kUnknownText = QStringLiteral("Bilinmiyor");
const QString kConnectedText = QStringLiteral("Bağlantı Kuruldu");
const QString kNotConnectedText = QStringLiteral("Bağlantı Kurulamadı");

} // namespace

QString TDevicesLib::ConvertToDeviceType(TDeviceType Device_Type)
{
    return Device_Type == dtTunestra100 ? kTypeText : QString();
}

TDevicesLib::TDeviceType TDevicesLib::ConvertToDeviceType(const QString& Device_Type)
{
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
    Items << kUnknownText << kTypeText;
}
