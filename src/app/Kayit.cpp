/*
 * Runs a storage step and turns any kDB::EDBError or standard exception it throws into an error
 * dialog with its reason, returning false instead of letting the exception escape.
 */
#include "app/Kayit.h"

#include "utility/kDB.h"
#include "utility/widgets/kMesaj.h"

#include <QVariantList>
#include <exception>

namespace {

void Kaydedilemedi(const QString& Neden)
{
    kMesaj::Mesaj(QVariantList{QStringLiteral("Veritabanına kaydedilemedi!"), QString(), Neden},
                  QLatin1Char('\r'), kMesaj::TMsgDlgType::mtError);
}

} // namespace

bool Kaydet(const std::function<void()>& Is)
{
    try {
        Is();
        return true;
    } catch (const kDB::EDBError& e) {
        Kaydedilemedi(e.Message());
    } catch (const std::exception& e) {
        Kaydedilemedi(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
