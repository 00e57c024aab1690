#pragma once

#include "RecordSet.h"

#include <QObject>
#include <QVariant>

class ChangeWatcher;
class Connection;
class DataSource;
class Field;
class StartupReadAhead;

// The connection, the three linked record sets with their fields, and their data sources,
// as the window owns them: provinces Q_il, the districts Q_ilce of the current province,
// the sub-districts Q_bucak of the current district.
class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    // What Q_il reads: the provinces, by plate number (StartupReadAhead reads them ahead).
    static RecordSet::Query provinces();

    // Opens the connection, starts watching for other programs' changes, then opens Q_il,
    // Q_ilce and Q_bucak in that order. Throws AppError. What the start-up read ahead
    // (`readAhead`, if given) is taken where it still holds, and otherwise done here.
    void open(StartupReadAhead* readAhead = nullptr);
    void close();

    // Brings the record sets that other programs' changes made stale up to date, where they
    // browse (RecordSet::catchUp). Throws AppError.
    void catchUp();
    bool isStale() const;

    // Marks the record sets over `table` (any table when empty) stale, for the row of `key`
    // or, with an invalid key, for any row.
    void markStale(const QString& table, const QVariant& key);

    Connection* ADOConnection1;
    ChangeWatcher* watcher;
    RecordSet* Q_il;
    RecordSet* Q_ilce;
    RecordSet* Q_bucak;
    DataSource* DS_il;
    DataSource* DS_ilce;
    DataSource* DS_bucak;

    Field* Q_ilplaka;
    Field* Q_ilil_adi;
    Field* Q_ilbolge;
    Field* Q_ilnufus_genel;
    Field* Q_ilnufus_merkez;
    Field* Q_iltoplam_nufus;
    Field* Q_ilaciklama;
    Field* Q_ilrakim;
    Field* Q_iltel_kod;

    Field* Q_ilceilce_nufus_merkez;
    Field* Q_ilceilce_nufus_genel;
    Field* Q_ilceilce_adi;
    Field* Q_ilceile_uzaklik;
    Field* Q_ilceaciklama;
    Field* Q_ilcesira;

    Field* Q_bucakbucak_adi;
    Field* Q_bucakilceye_uzaklik;
    Field* Q_bucakile_uzaklik;
    Field* Q_bucaksira;
};
