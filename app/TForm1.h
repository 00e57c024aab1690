#pragma once

#include <QWidget>

class DataModule;

// The program's one window. It owns every component: the data module with the connection,
// the record sets and their data sources. Building it opens the data file.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);   // throws AppError when the data cannot open
    ~TForm1() override;

    DataModule* data() const { return m_data; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DataModule* m_data;
};
