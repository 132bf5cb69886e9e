/*
 * Maps flash addresses to sector numbers, part numbers to chip types, and board model names and
 * product definition files to model ordinals. The sector map of both chip families is built once
 * into a list of inclusive sector end addresses. AddressToSectorNum walks that list in order,
 * limited by Chip_Limits to the chip's family and last allowed sector. Board names TNB-01 to
 * TNB-34 sit at their ordinals, with empty names at 0 and 35 so those never match.
 * Get_Product_Name takes the first tagged #define line of a file and passes it to Get_Product_Code
 * for the model.
 */
#include "network_tool/Common.h"

#include "utility/kStr.h"

#include <QFile>
#include <QStringList>
#include <vector>

namespace CommonClass {

namespace {

struct SectorRow
{
    // Last address of the sector, inclusive.
    quint32 End;
    int Sector;
    int Family; // 0: the older chip family, 1: the newer one
};

// Flash sector ends of the two chip families; the start addresses play no part
// in the lookup.
std::vector<SectorRow> Build_Sector_Table()
{
    std::vector<SectorRow> rows;
    int sector = 0;
    quint32 start = 0;
    // Each call appends count sectors of one size, continuing from where the previous call ended.
    // E.g. in the older family sector 7 ends at 0x7FFF, sector 8 at 0xFFFF and sector 27 at
    // 0x7DFFF; numbering restarts at 0 for the newer family.
    auto add = [&](int count, quint32 size, int family) {
        for (int i = 0; i < count; ++i) {
            start += size;
            rows.push_back({start - 1, sector++, family});
        }
    };
    // Older family: 8 x 4 KiB, 1 x 32 KiB, 13 x 32 KiB, 6 x 4 KiB.
    add(8, 0x1000, 0);
    add(1, 0x8000, 0);
    add(13, 0x8000, 0);
    add(6, 0x1000, 0);
    // Newer family: 16 x 4 KiB, 14 x 32 KiB.
    sector = 0;
    start = 0;
    add(16, 0x1000, 1);
    add(14, 0x8000, 1);
    return rows;
}

const std::vector<SectorRow>& Sector_Table()
{
    // Built on first use only; C++ runs this initialisation once, even with several threads.
    static const std::vector<SectorRow> table = Build_Sector_Table();
    return table;
}

// Last sector each chip type may use, and the family whose map it follows.
bool Chip_Limits(quint8 type, int& family, int& last_sector)
{
    // E.g. type 104 may use the older map up to sector 10, which ends at 0x1FFFF.
    switch (type) {
    case 104:
        family = 0;
        last_sector = 10;
        return true;
    case 105:
        family = 0;
        last_sector = 14;
        return true;
    case 108:
        family = 0;
        last_sector = 27;
        return true;
    case 4:
        family = 1;
        last_sector = 17;
        return true;
    case 6:
        family = 1;
        last_sector = 21;
        return true;
    case 7:
    case 8:
    case 9:
    case 208:
        family = 1;
        last_sector = 29;
        return true;
    default:
        return false;
    }
}

const QStringList& PCB_Names()
{
    static const QStringList names = [] {
        QStringList list;
        // Ordinal 0 and the last ordinal get empty names, so a name lookup never returns them;
        // with 36 models the list holds 36 entries.
        list << QString();
        for (int i = 1; i < kBootPCBModelCount - 1; ++i)
            list << QStringLiteral("TNB-%1").arg(i, 2, 10, QLatin1Char('0'));
        list << QString();
        return list;
    }();
    return names;
}

} // namespace

int AddressToSectorNum(const TCPUBinFile& CPU_File, qint64 Address)
{
    int family = 0;
    int last = 0;
    // An unknown chip type gives -1.
    if (!Chip_Limits(CPU_File.File_CPUType, family, last))
        return -1;
    // Addresses that do not fit in 32 bits give -1, as does an address past the chip's last
    // sector.
    if (Address >= (qint64(1) << 32))
        return -1;
    for (const SectorRow& row : Sector_Table()) {
        if (row.Family != family || row.Sector > last)
            continue;
        // Rows ascend, so the first row whose end reaches the address is its sector, and a
        // negative address lands in sector 0; e.g. type 4 with 0x4000 gives sector 4, which ends
        // at 0x4FFF.
        if (Address < 0 || row.End >= quint64(Address))
            return row.Sector;
    }
    return -1;
}

quint8 GetCPUType(quint32 Id)
{
    // Each range of nine part numbers maps onto a range of nine types, e.g. 1764 gives 4 and 2103
    // gives 52.
    if (Id >= 1751 && Id <= 1759)
        return quint8(Id - 1751 + 201);
    if (Id >= 1761 && Id <= 1769)
        return quint8(Id - 1761 + 1);
    if (Id >= 2101 && Id <= 2109)
        return quint8(Id - 2101 + 50);
    if (Id >= 2361 && Id <= 2369)
        return quint8(Id - 2361 + 101);
    return 0;
}

bool isValidCPUType(quint32 Type)
{
    // Accepts exactly the types GetCPUType can return, so the 0 it gives for an unknown part is
    // never valid.
    return (Type >= 1 && Type <= 9) || (Type >= 50 && Type <= 58) || (Type >= 101 && Type <= 109) ||
           (Type >= 201 && Type <= 209);
}

QString Get_PCB_Model_Name(int Ordinal)
{
    // Out-of-range ordinals give an empty name, as ordinals 0 and 35 do.
    if (Ordinal < 0 || Ordinal >= PCB_Names().size())
        return QString();
    return PCB_Names().at(Ordinal);
}

TBootPCBModel Get_PCB_Model(const QString& PCB_Model)
{
    const QString wanted = PCB_Model.trimmed();
    // Matching ignores case and surrounding blanks, e.g. " tnb-07" gives ordinal 7; empty names
    // are skipped, so an empty input gives pcbNone.
    for (int i = 0; i < PCB_Names().size(); ++i)
        if (!PCB_Names().at(i).isEmpty() &&
            PCB_Names().at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return TBootPCBModel(i);
    return TBootPCBModel::pcbNone;
}

TBootPCBModel Get_Product_Code(const QString& DefineStr)
{
    const QString text = kStr::Bosluk_At(DefineStr);
    // The line, as kStr::Bosluk_At returns it, must start with #define in any case.
    if (!text.startsWith(QStringLiteral("#define"), Qt::CaseInsensitive))
        return TBootPCBModel::pcbNone;
    const QString upper = text.toUpper();
    const QString open = QStringLiteral("<!--BOOT_PCB_MODEL--");
    const int p = upper.indexOf(open);
    if (p < 0)
        return TBootPCBModel::pcbNone;
    // The model name lies between the opening tag and the next "-->", e.g.
    // "<!--BOOT_PCB_MODEL--TNB-05-->" gives 5; the upper-cased text still matches because the
    // lookup ignores case.
    const int from = p + open.size();
    const int q = upper.indexOf(QStringLiteral("-->"), from);
    if (q < 0)
        return TBootPCBModel::pcbNone;
    return Get_PCB_Model(upper.mid(from, q - from));
}

std::optional<TProductInfo> Get_Product_Name(const QString& PCBModelFile)
{
    QFile file(PCBModelFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    TProductInfo info;
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Only the first line that starts with "#define " and carries the product-code tag is
        // used; the word after "#define " becomes the product name.
        if (!line.startsWith(QStringLiteral("#define"), Qt::CaseInsensitive) ||
            !line.contains(QStringLiteral("<!--BIN_PRODUCT_CODE-->")) || line.size() < 8 ||
            line.at(7) != QLatin1Char(' '))
            continue;
        const QString rest = line.mid(8);
        const int blank = rest.indexOf(QLatin1Char(' '));
        info.Product_Name = blank < 0 ? rest : rest.left(blank);
        info.PCB_Model = Get_Product_Code(line);
        // Defaults to the product name unless a quoted name follows "<FILE_NAME:".
        info.Target_File_Name = info.Product_Name;
        const int f = line.indexOf(QStringLiteral("<FILE_NAME:"));
        if (f >= 0) {
            const int q1 = line.indexOf(QLatin1Char('"'), f);
            const int q2 = q1 < 0 ? -1 : line.indexOf(QLatin1Char('"'), q1 + 1);
            if (q2 > q1)
                info.Target_File_Name = line.mid(q1 + 1, q2 - q1 - 1);
        }
        break;
    }
    // A readable file with no matching line still yields a TProductInfo with empty names and
    // pcbNone.
    return info;
}

} // namespace CommonClass
