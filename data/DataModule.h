#pragma once

#include <QObject>

class Connection;
class DataSource;
class Field;
class RecordSet;

// The connection, the three linked record sets with their fields, and their data sources,
// as the window owns them: provinces Q_il, the districts Q_ilce of the current province,
// the sub-districts Q_bucak of the current district.
class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    // Opens the connection, then Q_il, Q_ilce and Q_bucak in that order. Throws AppError.
    void open();
    void close();

    Connection* ADOConnection1;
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
