/*
 * Pairs fixed column lists with the caller's rows in memory; the rows are checked only when
 * JetWriter::write encodes them, and it throws if a row's value count differs from its table's
 * column count.
 */
#pragma once

#include "JetWriter.h"

// The program's three tables as an Access file holds them, for Jet fixtures: `il`, `ilce`
// (with its AutoNumber sira) and `ilce_bucak`, their rows given in the columns' order below.
namespace JetSchema {

using JetWriter::Column;

// Each row needs nine values; a null QVariant leaves its field null, and an il_adi longer than 15
// characters makes the write throw.
inline JetWriter::Table il(const QVector<QVector<QVariant>>& rows)
{
    return {QStringLiteral("il"),
            {{QStringLiteral("plaka"), Column::Long},
             {QStringLiteral("il_adi"), Column::Text, 15},
             {QStringLiteral("bolge"), Column::Text, 30},
             {QStringLiteral("nufus_genel"), Column::Long},
             {QStringLiteral("nufus_merkez"), Column::Long},
             {QStringLiteral("toplam_nufus"), Column::Long},
             {QStringLiteral("aciklama"), Column::Memo},
             {QStringLiteral("rakim"), Column::Long},
             {QStringLiteral("tel_kod"), Column::Long}},
            rows};
}

// A null sira, the last of the seven values, is numbered on from the highest one given: null, 5,
// null are stored as 6, 5, 7.
inline JetWriter::Table ilce(const QVector<QVector<QVariant>>& rows)
{
    return {QStringLiteral("ilce"),
            {{QStringLiteral("plaka"), Column::Long},
             {QStringLiteral("ilce_nufus_merkez"), Column::Long},
             {QStringLiteral("ilce_nufus_genel"), Column::Long},
             {QStringLiteral("ilce_adi"), Column::Text, 25},
             {QStringLiteral("ile_uzaklik"), Column::Long},
             {QStringLiteral("aciklama"), Column::Memo},
             {QStringLiteral("sira"), Column::Long, 0, true}},
            rows};
}

// Here sira is a plain Long naming the district a row belongs to, so duplicates are kept and a
// null stays null.
inline JetWriter::Table bucak(const QVector<QVector<QVariant>>& rows)
{
    return {QStringLiteral("ilce_bucak"),
            {{QStringLiteral("bucak_adi"), Column::Text, 25},
             {QStringLiteral("ilceye_uzaklik"), Column::Long},
             {QStringLiteral("ile_uzaklik"), Column::Long},
             {QStringLiteral("sira"), Column::Long}},
            rows};
}

}   // namespace JetSchema
