#pragma once

#include <QAction>
#include <QList>
#include <QObject>

class DataSource;
class ImageList;

// A record action: edit, post, first, prior, next or last on the record set behind one
// data source. Its enabled state follows the record set (updateState()); triggering it
// re-evaluates that state first and does nothing while disabled. Failures of the record
// set reach `onError` (the window shows them in its error box).
class DataSetAction : public QAction {
    Q_OBJECT
public:
    enum class Kind { Edit, Post, First, Prior, Next, Last };

    DataSetAction(Kind kind, DataSource* source, const QString& name, const QString& hint, int image, QObject* parent);

    Kind kind() const { return m_kind; }
    DataSource* dataSource() const { return m_source; }
    int imageIndex() const { return m_image; }
    const QString& category() const { return m_category; }

    bool computeEnabled() const;
    void updateState();   // sets enabled only when it changes
    bool execute();       // false when disabled; throws AppError on failure

private:
    Kind m_kind;
    DataSource* m_source;
    int m_image;
    QString m_category = QStringLiteral("Dataset");
};

// ActionList1: the twelve record actions of the window, with their images.
class ActionList : public QObject {
    Q_OBJECT
public:
    ActionList(DataSource* il, DataSource* ilce, const ImageList* images, QObject* parent = nullptr);

    DataSetAction* DataSetEdit1;
    DataSetAction* DataSetEdit2;
    DataSetAction* DataSetPost1;
    DataSetAction* DataSetPost2;
    DataSetAction* DataSetFirst1;
    DataSetAction* DataSetPrior1;
    DataSetAction* DataSetNext1;
    DataSetAction* DataSetLast1;
    DataSetAction* DataSetFirst2;
    DataSetAction* DataSetPrior2;
    DataSetAction* DataSetNext2;
    DataSetAction* DataSetLast2;

    QList<DataSetAction*> actions() const;
};
