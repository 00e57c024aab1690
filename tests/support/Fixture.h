#pragma once

#include "DataFile.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A small data file made from a few CSV rows, in a temporary working directory that the
// fixture makes current (the program opens data.dat from there).
class Fixture {
public:
    explicit Fixture(const QString& ilCsv = QString(), const QString& ilceCsv = QString(),
                     const QString& bucakCsv = QString(), const QString& password = QStringLiteral("ok-tava"))
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
        DataFile::create(path(), password, 500);
        load(QStringLiteral("il"), ilCsv);
        load(QStringLiteral("ilce"), ilceCsv);
        load(QStringLiteral("ilce_bucak"), bucakCsv);
    }
    ~Fixture() { QDir::setCurrent(m_previous); }

    QString dir() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(QStringLiteral("data.dat")); }
    void load(const QString& table, const QString& csv)
    {
        if (!csv.isEmpty())
            DataFile::loadCsv(path(), table, csv);
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

// Three provinces (Adana with two districts, Ankara with one, Bursa with none), and
// sub-districts of the first district.
inline Fixture smallFixture()
{
    return Fixture(QStringLiteral("plaka,il_adi,bolge,nufus_genel,rakim,tel_kod\n"
                                  "1,Adana,Akdeniz,2237940,23,322\n"
                                  "6,Ankara,İç Anadolu,5747325,938,312\n"
                                  "16,Bursa,Marmara,,100,224\n"),
                   QStringLiteral("sira,plaka,ilce_adi,ile_uzaklik\n"
                                  "1,1,Ceyhan,43\n"
                                  "2,1,Kozan,72\n"
                                  "3,6,Çankaya,0\n"),
                   QStringLiteral("sira,bucak_adi,ilceye_uzaklik\n"
                                  "1,Yumurtalık,20\n"
                                  "1,Sarımazı,15\n"
                                  "2,Feke,30\n"));
}

// Provinces 1..count named "İl 01", "İl 02", ...
inline Fixture numberedProvinces(int count)
{
    QString csv = QStringLiteral("plaka,il_adi\n");
    for (int i = 1; i <= count; ++i)
        csv += QStringLiteral("%1,İl %2\n").arg(i).arg(i, 2, 10, QLatin1Char('0'));
    return Fixture(csv);
}
