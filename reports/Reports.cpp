/*
 * Wires two pipes to the queries and builds the three reports on them. The province's values reach
 * Rp_ilce by another path: provinceTexts reads them from the current row and copyProvinceValues
 * writes them into the template. The two lists are paired by position, so their orders must change
 * together, and the copy has to come before the run that shows it.
 */
#include "Reports.h"

#include "AppError.h"
#include "DataModule.h"
#include "Field.h"
#include "RecordSet.h"
#include "Templates.h"

// The makers read the pipes' names and keep their addresses, so the pipes must stay declared
// before the reports.
Reports::Reports(DataModule* data)
    : frxDBDataset1(QStringLiteral("frxDBDataset1"), data->Q_il, provinceAliases()),
      frxDBDataset2(QStringLiteral("frxDBDataset2"), data->Q_ilce), Rp_il(makeRp_il(&frxDBDataset1)),
      Rp_il_ilce(makeRp_il_ilce(&frxDBDataset1, &frxDBDataset2)), Rp_ilce(makeRp_ilce(&frxDBDataset2))
{
}

Report* Reports::byName(const QString& name)
{
    for (Report* r : {&Rp_il, &Rp_il_ilce, &Rp_ilce})
        if (r->name() == name)
            return r;
    return nullptr;
}

QStringList Reports::provinceAliases()
{
    return {QStringLiteral("plaka=plaka"),
            QStringLiteral("il_adi=il_adi"),
            QStringLiteral("bolge=bolge"),
            QStringLiteral("-nufus_genel=nufus_genel"),
            QStringLiteral("nufus_merkez=nufus_merkez"),
            QStringLiteral("toplam_nufus=toplam_nufus"),
            QStringLiteral("aciklama=aciklama"),
            QStringLiteral("rakim=rakim"),
            QStringLiteral("tel_kod=tel_kod")};
}

QStringList Reports::provinceObjects()
{
    return {QStringLiteral("MAd"),         QStringLiteral("MPlaka"),       QStringLiteral("MTel"),
            QStringLiteral("MRakim"),      QStringLiteral("MNufusMerkez"), QStringLiteral("MNufusGenel"),
            QStringLiteral("MNufusToplam")};
}

void Reports::copyProvinceValues(const QStringList& texts)
{
    const QStringList names = provinceObjects();
    // The names drive the loop: with three texts the last four objects are blanked, which removes
    // an earlier province's values; an eighth text is ignored.
    for (int i = 0; i < names.size(); ++i) {
        ReportObject* o = Rp_ilce.findObject(names[i]);
        if (!o)
            throw AppError(QStringLiteral("Rp_ilce: '%1' nesnesi bulunamadı").arg(names[i]));
        o->setText(i < texts.size() ? texts[i] : QString());
    }
}

QStringList Reports::provinceTexts(DataModule* data)
{
    QStringList texts;
    // Without a row the result still has seven entries, all empty.
    const bool rows = data->Q_il->isActive() && !data->Q_il->isEmpty();
    for (Field* f : {data->Q_ilil_adi, data->Q_ilplaka, data->Q_iltel_kod, data->Q_ilrakim, data->Q_ilnufus_merkez,
                     data->Q_ilnufus_genel, data->Q_iltoplam_nufus})
        texts << (rows ? f->displayText() : QString());
    return texts;
}
