#pragma once

#include <QWidget>

class QRadioButton;

// The display page: the temperature unit, the date format and the time
// format of every screen, one row of radio buttons each. A click sends the
// format at once; the rows show the stored formats only when the host
// pushes them, and the clicked button until then.
class dispMode : public QWidget
{
    Q_OBJECT

public:
    explicit dispMode(QWidget* parent = nullptr);

public slots:
    void updateTempDisplayFormat(int format);
    void updateDateDisplayFormat(int format);
    void updateTimeDisplayFormat(int format);

signals:
    void returnToSettings();
    void setTempDisplayFormat(int format);
    void setDateDisplayFormat(int format);
    void setTimeDisplayFormat(int format);

private slots:
    void on_fahrenheitRadioButton_clicked();
    void on_celsiusRadioButton_clicked();
    void on_mmDdRadioButton_clicked();
    void on_ddMmmRadioButton_clicked();
    void on_ddMmRadioButton_clicked();
    void on_twelveHourRadioButton_clicked();
    void on_twentyFourHourRadioButton_clicked();
    void on_dispModeGoBackPushButton_clicked();

private:
    void buildForm();
    QWidget* buildRow(const QString& groupName, const QString& headingName, const QString& heading, int top);

    QRadioButton* fahrenheitButton = nullptr;
    QRadioButton* celsiusButton = nullptr;
    QRadioButton* mmDdButton = nullptr;
    QRadioButton* ddMmmButton = nullptr;
    QRadioButton* ddMmButton = nullptr;
    QRadioButton* twelveHourButton = nullptr;
    QRadioButton* twentyFourHourButton = nullptr;
};
