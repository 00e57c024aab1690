/*
 * Builds the three linked record sets with their fields and data sources, and opens and closes
 * them together. Each detail set depends on the current row of the set above it: provinces lead to
 * districts by plaka, districts to sub-districts by sira. The constructor only wires the objects
 * together; open() starts from the connection and works down the chain, and close() ends with the
 * connection. While the module is open, the watcher's reports mark sets stale, and catchUp() is
 * the separate step that brings them up to date.
 */
#include "DataModule.h"

#include "ChangeWatcher.h"
#include "Connection.h"
#include "DataSource.h"
#include "Field.h"
#include "RecordSet.h"

namespace {
const QString population = QStringLiteral("###,##0");
const QString kilometres = QStringLiteral("##0 KM");
const QString metres = QStringLiteral("##0 M");
}   // namespace

RecordSet::Query DataModule::provinces()
{
    return {QStringLiteral("Select * From il\r\nOrder By plaka"), QStringLiteral("il"), QString(), QString(),
            QStringLiteral("plaka")};
}

// The order matters: the connection is passed to the watcher and to every record set, and each
// data source must exist before the detail set that names it as master. Nothing is opened here.
DataModule::DataModule(QObject* parent) : QObject(parent)
{
    ADOConnection1 = new Connection(this);
    watcher = new ChangeWatcher(ADOConnection1, this);
    connect(watcher, &ChangeWatcher::changed, this, &DataModule::markStale);

    Q_il = new RecordSet(ADOConnection1, QStringLiteral("Q_il"), provinces(), this);
    Q_ilplaka = new Field(Q_il, QStringLiteral("Q_ilplaka"), QStringLiteral("plaka"), FieldType::Integer);
    Q_ilil_adi = new Field(Q_il, QStringLiteral("Q_ilil_adi"), QStringLiteral("il_adi"), FieldType::String, 15);
    Q_ilbolge = new Field(Q_il, QStringLiteral("Q_ilbolge"), QStringLiteral("bolge"), FieldType::String, 30);
    Q_ilnufus_genel = new Field(Q_il, QStringLiteral("Q_ilnufus_genel"), QStringLiteral("nufus_genel"),
                                FieldType::Integer, 0, population);
    Q_ilnufus_merkez = new Field(Q_il, QStringLiteral("Q_ilnufus_merkez"), QStringLiteral("nufus_merkez"),
                                 FieldType::Integer, 0, population);
    Q_iltoplam_nufus = new Field(Q_il, QStringLiteral("Q_iltoplam_nufus"), QStringLiteral("toplam_nufus"),
                                 FieldType::Integer, 0, population);
    Q_ilaciklama = new Field(Q_il, QStringLiteral("Q_ilaciklama"), QStringLiteral("aciklama"), FieldType::Memo);
    Q_ilrakim = new Field(Q_il, QStringLiteral("Q_ilrakim"), QStringLiteral("rakim"), FieldType::Integer, 0, metres);
    Q_iltel_kod = new Field(Q_il, QStringLiteral("Q_iltel_kod"), QStringLiteral("tel_kod"), FieldType::Integer);
    DS_il = new DataSource(Q_il, QStringLiteral("DS_il"), this);

    Q_ilce = new RecordSet(ADOConnection1, QStringLiteral("Q_ilce"),
                           {QStringLiteral("select * from ilce where plaka=:plaka"), QStringLiteral("ilce"),
                            QStringLiteral("plaka"), QStringLiteral("plaka"), QString()},
                           this);
    Q_ilce->setParameter(QStringLiteral("plaka"), 1);
    Q_ilceilce_nufus_merkez = new Field(Q_ilce, QStringLiteral("Q_ilceilce_nufus_merkez"),
                                        QStringLiteral("ilce_nufus_merkez"), FieldType::Integer, 0, population);
    Q_ilceilce_nufus_genel = new Field(Q_ilce, QStringLiteral("Q_ilceilce_nufus_genel"),
                                       QStringLiteral("ilce_nufus_genel"), FieldType::Integer, 0, population);
    Q_ilceilce_adi = new Field(Q_ilce, QStringLiteral("Q_ilceilce_adi"), QStringLiteral("ilce_adi"), FieldType::String,
                               25);
    Q_ilceile_uzaklik = new Field(Q_ilce, QStringLiteral("Q_ilceile_uzaklik"), QStringLiteral("ile_uzaklik"),
                                  FieldType::Integer, 0, kilometres);
    Q_ilceaciklama = new Field(Q_ilce, QStringLiteral("Q_ilceaciklama"), QStringLiteral("aciklama"), FieldType::Memo);
    Q_ilcesira = new Field(Q_ilce, QStringLiteral("Q_ilcesira"), QStringLiteral("sira"), FieldType::AutoInc);
    // A new district belongs to the current province: it takes the province's plate number
    // into the table's plaka column, which the record set offers no field for.
    Q_ilce->setMasterSource(DS_il, QStringLiteral("plaka"), QStringLiteral("plaka"));
    DS_ilce = new DataSource(Q_ilce, QStringLiteral("DS_ilce"), this);

    Q_bucak = new RecordSet(ADOConnection1, QStringLiteral("Q_bucak"),
                            {QStringLiteral("select * from ilce_bucak where sira=:sira"), QStringLiteral("ilce_bucak"),
                             QStringLiteral("sira"), QStringLiteral("sira"), QString()},
                            this);
    Q_bucak->setParameter(QStringLiteral("sira"), 409);
    Q_bucakbucak_adi = new Field(Q_bucak, QStringLiteral("Q_bucakbucak_adi"), QStringLiteral("bucak_adi"),
                                 FieldType::String, 25);
    Q_bucakilceye_uzaklik = new Field(Q_bucak, QStringLiteral("Q_bucakilceye_uzaklik"),
                                      QStringLiteral("ilceye_uzaklik"), FieldType::Integer, 0, kilometres);
    Q_bucakile_uzaklik = new Field(Q_bucak, QStringLiteral("Q_bucakile_uzaklik"), QStringLiteral("ile_uzaklik"),
                                   FieldType::Integer, 0, kilometres);
    // A plain integer here, unlike Q_ilcesira: a district's number is made by its own table, and a
    // sub-district only repeats the number of the district it belongs to.
    Q_bucaksira = new Field(Q_bucak, QStringLiteral("Q_bucaksira"), QStringLiteral("sira"), FieldType::Integer);
    // The last link of the chain: a move in Q_il concerns this set by way of Q_ilce.
    Q_bucak->setMasterSource(DS_ilce, QStringLiteral("sira"), QStringLiteral("sira"));
    DS_bucak = new DataSource(Q_bucak, QStringLiteral("DS_bucak"), this);
}

DataModule::~DataModule()
{
    // Runs while the watcher, the sets and the connection still exist; QObject's destructor
    // deletes them only afterwards. It also runs for a module that was never opened, such as the
    // one in DataFile::update(), so everything close() calls must accept that.
    close();
}

// The watcher takes its first look before any rows are read: whatever another program commits
// after the rows (read here or ahead) is then noticed.
void DataModule::open(StartupReadAhead* readAhead)
{
    ADOConnection1->open(readAhead);
    watcher->start();
    // Masters open before details, so that a detail finds the set it depends on already open.
    Q_il->open();
    Q_ilce->open();
    Q_bucak->open();
}

void DataModule::close()
{
    // The watcher stops first, so that it reports nothing on sets being closed. Details close
    // before their masters, and the connection last, when no set needs it any more.
    watcher->stop();
    Q_bucak->close();
    Q_ilce->close();
    Q_il->close();
    ADOConnection1->close();
}

void DataModule::markStale(const QString& table, const QVariant& key)
{
    // Whole names are compared, so "ILCE" marks Q_ilce but not Q_bucak, which reads ilce_bucak. An
    // empty table name marks all three with the same key.
    for (RecordSet* rs : {Q_il, Q_ilce, Q_bucak})
        if (table.isEmpty() || rs->query().table.compare(table, Qt::CaseInsensitive) == 0)
            rs->markStale(key);
}

bool DataModule::isStale() const
{
    return Q_il->isStale() || Q_ilce->isStale() || Q_bucak->isStale();
}

void DataModule::catchUp()
{
    // Asked of Q_il alone, the head of the chain; the detail sets are reached from here only
    // through it.
    Q_il->catchUp();
}
