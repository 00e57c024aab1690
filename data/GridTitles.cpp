#include "GridTitles.h"

namespace GridTitles {

QVector<GridTitle> provinces()
{
    return {{QStringLiteral("plaka"), QStringLiteral("Plaka")},
            {QStringLiteral("il_adi"), QStringLiteral("İl Adı")},
            {QStringLiteral("tel_kod"), QStringLiteral("Tel. Kodu")},
            {QStringLiteral("bolge"), QStringLiteral("Bulunduğu Bölge")},
            {QStringLiteral("rakim"), QStringLiteral("Rakım")},
            {QStringLiteral("nufus_merkez"), QStringLiteral("Merkez Nüfusu")},
            {QStringLiteral("nufus_genel"), QStringLiteral("Genel Nüfus")},
            {QStringLiteral("toplam_nufus"), QStringLiteral("Toplam Nüfus")}};
}

QVector<GridTitle> districts()
{
    return {{QStringLiteral("ilce_adi"), QStringLiteral("İlçe Adı")},
            {QStringLiteral("ile_uzaklik"), QStringLiteral("İle Uzaklığı")},
            {QStringLiteral("ilce_nufus_merkez"), QStringLiteral("Merkez Nüfusu")},
            {QStringLiteral("ilce_nufus_genel"), QStringLiteral("Genel Nüfusu")}};
}

QVector<GridTitle> subDistricts()
{
    return {{QStringLiteral("bucak_adi"), QStringLiteral(" Bucak Adı")},
            {QStringLiteral("ilceye_uzaklik"), QStringLiteral("İlçeye Uzaklığı")},
            {QStringLiteral("ile_uzaklik"), QStringLiteral("İle Uzaklığı")}};
}

}   // namespace GridTitles
