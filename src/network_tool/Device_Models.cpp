/*
 * Maps the model ordinal a device reports to a display name and to the device families it belongs
 * to. Each family is a set of inclusive ordinal ranges tested by In. The name table is built from
 * those same family tests, so changing a range can change a name's series prefix. Ordinals outside
 * 0 to kModelCount - 1 have no name.
 */
#include "network_tool/Device_Models.h"

#include <QStringList>
#include <initializer_list>
#include <utility>

namespace TDeviceModelsManagement {

namespace {

using Ranges = std::initializer_list<std::pair<int, int>>;

// True when m lies in any of the ranges; both ends count, so {12, 12} matches only 12.
bool In(int m, Ranges ranges)
{
    for (const auto& [from, to] : ranges)
        if (m >= from && m <= to)
            return true;
    return false;
}

// Display names. The series letter follows the model's first category so the
// operator can tell the families apart in the device list; two pairs of
// ordinals are the same product sold under two numbers and share one name.
const QStringList& Names()
{
    // Built once, on the first call. Index m of the list holds ordinal m, and entries are appended
    // in order, so the two aliases can copy names already in the list.
    static const QStringList names = [] {
        QStringList list;
        for (int m = 0; m < kModelCount; ++m) {
            QString name;
            if (m == 0)
                name = QStringLiteral("None");
            else if (m == 17)
                name = QStringLiteral("Tunestra");
            else if (m == 117)
                name = QString();
            else if (m == 140)
                name = list.at(85);
            else if (m == 141)
                name = list.at(103);
            else {
                // The first family test that holds picks the series, in this order. For example,
                // 13 is both GLCD and panel and becomes PN-013, 12 becomes AC-012, and 5 becomes
                // EC-005 with the number padded to three digits. An ordinal in no family keeps TN.
                QString series = QStringLiteral("TN");
                if (Is_TFT_Device(m))
                    series = QStringLiteral("TFT");
                else if (Is_Panel_Device(m))
                    series = QStringLiteral("PN");
                else if (Is_Access_Device(m))
                    series = QStringLiteral("AC");
                else if (Is_Relay_Card_Device(m))
                    series = QStringLiteral("RL");
                else if (Is_Sound_Device(m))
                    series = QStringLiteral("SD");
                else if (Is_Ethernet_Device(m))
                    series = QStringLiteral("EC");
                name = QStringLiteral("%1-%2").arg(series).arg(m, 3, 10, QLatin1Char('0'));
            }
            list << name;
        }
        return list;
    }();
    return names;
}

} // namespace

QString Get_Device_Model_Name(int Device_Model)
{
    // Ordinal 117 also yields an empty name, from the table.
    if (Device_Model < 0 || Device_Model >= kModelCount)
        return QString();
    return Names().at(Device_Model);
}

bool Is_GLCD_Device(int m)
{
    return In(m, {{12, 13},
                  {19, 29},
                  {37, 41},
                  {46, 47},
                  {50, 65},
                  {78, 79},
                  {103, 105},
                  {108, 109},
                  {113, 116},
                  {120, 137}});
}

bool Is_Access_Device(int m)
{
    return In(m, {{12, 12}, {16, 16}, {20, 81}, {106, 109}});
}

bool Is_Panel_Device(int m)
{
    return In(m, {{13, 13}, {19, 19}, {82, 86}, {101, 101}, {103, 105}, {110, 116}, {118, 146}});
}

bool Is_Relay_Card_Device(int m)
{
    return In(m, {{11, 11}, {18, 18}, {87, 100}, {148, 148}, {154, 159}, {161, 161}});
}

bool Is_Sound_Device(int m)
{
    return m == 14 || m == 17;
}

bool Is_Ethernet_Device(int m)
{
    return In(m, {{1, 11}, {15, 15}, {18, 18}, {87, 100}, {102, 102}, {147, 148}, {154, 161}});
}

bool Is_TFT_Device(int m)
{
    return In(m, {{132, 137}, {139, 139}, {141, 141}});
}

} // namespace TDeviceModelsManagement
