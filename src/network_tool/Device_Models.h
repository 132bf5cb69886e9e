#pragma once

#include <QString>
#include <cstdint>

// Model byte a network device reports. Only the two ends and our own sound
// device have names of their own; every other ordinal is one model of the
// device range and is referred to by its number.
enum class TDeviceModel : std::uint8_t
{
    dmNone = 0,
    dmTunestra = 17,
    dmLast = 161,
};

namespace TDeviceModelsManagement {

inline constexpr int kModelCount = 162;

QString Get_Device_Model_Name(int Device_Model);
bool Is_GLCD_Device(int Device_Model);
bool Is_Access_Device(int Device_Model);
bool Is_Panel_Device(int Device_Model);
bool Is_Relay_Card_Device(int Device_Model);
bool Is_Sound_Device(int Device_Model);
bool Is_Ethernet_Device(int Device_Model);
bool Is_TFT_Device(int Device_Model);

inline QString Get_Device_Model_Name(TDeviceModel m)
{
    return Get_Device_Model_Name(int(m));
}

} // namespace TDeviceModelsManagement
