// The production defaults the configure command gives a device.

#include "network_tool/Network_Commands.h"

#include <gtest/gtest.h>

namespace {

// One model, the baud rate it must get and whether its NTP server name is filled.
struct DefaultsCase
{
    int Model;
    qint32 Baud;
    bool Time_Server; // gets the public time server
};

class ProductionDefaults : public ::testing::TestWithParam<DefaultsCase>
{
};

} // namespace

TEST_P(ProductionDefaults, ByModel)
{
    const DefaultsCase c = GetParam();
    // Starts from values that differ from the defaults (1200 baud, a host name, DHCP on), so the
    // checks show that Fabrika_Degerleri overwrites them.
    auto d = TDeviceList::Add_Device();
    d->Device_Model = TDeviceModel(c.Model);
    d->UART.Baudrate = 1200;
    d->Host_Name = QStringLiteral("eski.invalid");
    d->DHCP_Enable = true;
    // Applies the production defaults to the device and gives it the name passed here.
    TNetworkCommands::Fabrika_Degerleri(*d, QStringLiteral("Salon"));
    // Baud depends on the model: 9600 for model 13, 230400 for the other models listed.
    EXPECT_EQ(d->UART.Baudrate, c.Baud);
    EXPECT_EQ(d->UART.Data_Bits, 8);
    EXPECT_EQ(d->Flow_Control.RTS_Control, TUARTRTSControl::rcRTSEnable);
    EXPECT_EQ(d->Device_IP, QByteArray::fromHex("C0A8010E"));
    EXPECT_EQ(d->Gateway_IP, QByteArray::fromHex("C0A80101"));
    EXPECT_EQ(d->DNS_IP[0], QByteArray::fromHex("C0A80101"));
    EXPECT_EQ(d->Listen_Port, 5000);
    EXPECT_FALSE(d->DHCP_Enable);
    EXPECT_TRUE(d->Host_Name.isEmpty());
    EXPECT_EQ(d->TimeOut, 3u);
    EXPECT_EQ(d->Method, TMethod::mPost);
    EXPECT_EQ(d->TCP_MTU, 1365u);
    EXPECT_EQ(d->Cihaz_Adi, QStringLiteral("Salon"));
    EXPECT_TRUE(d->Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver);
    // Only the presence of the time server name depends on the model. Port 123 and the other NTP
    // fields are the same in every case.
    EXPECT_EQ(d->NTP.Server_Name.isEmpty(), !c.Time_Server);
    EXPECT_EQ(d->NTP.Server_Port, 123);
    EXPECT_EQ(d->NTP.Regional_Time_Difference, 3 * 3600);
    EXPECT_EQ(d->NTP.RequestTime, 60u);
    EXPECT_EQ(d->NTP.Daylight_Saving_Time.Begin_Time.MonthOfYear, 3);
    EXPECT_EQ(d->NTP.Daylight_Saving_Time.Begin_Time.DayOfTheMonth, 4);
    EXPECT_EQ(d->NTP.Daylight_Saving_Time.Begin_Time.Minutes, 180);
    EXPECT_EQ(d->NTP.Daylight_Saving_Time.End_Time.MonthOfYear, 10);
    EXPECT_EQ(d->NTP.Daylight_Saving_Time.End_Time.Minutes, 240);
}

// A panel device, a plain converter (no time server), a relay card and the
// sound device (both with one).
INSTANTIATE_TEST_SUITE_P(Models, ProductionDefaults,
                         ::testing::Values(DefaultsCase{13, 9600, true},
                                           DefaultsCase{2, 230400, false},
                                           DefaultsCase{11, 230400, true},
                                           DefaultsCase{17, 230400, true}));
