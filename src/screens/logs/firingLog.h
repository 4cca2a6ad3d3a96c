#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QMessageBox;
class QTimer;

// The stored firing logs, newest first: a selected log opens as a chart or is
// erased, and with none selected Clear erases them all. The page reads no
// file: the names come from the host, and an erase is a request that the
// host answers with the new list.
class firingLog : public QWidget
{
    Q_OBJECT

public:
    explicit firingLog(QWidget* parent = nullptr);

    // Once at start-up: the list's colours, the clear confirmation, its
    // time-out and the edition's images.
    void initialize();

public slots:
    // The firing-log folder's file names in name order.
    void updateLogTitles(const QStringList& titles);
    void on_viewLogPushButton_clicked();
    void on_clearLogPushButton_clicked();
    void on_firingLogGoBackPushButton_clicked();
    // Nobody answered: the box closes as if answered with No.
    void msgBoxTimeout();

signals:
    void returnToEventLogs();
    void viewGraphical();
    // -1 erases every firing log.
    void clearFiringLog(int index);
    // The log the user confirmed, by its title (the file name without ".txt").
    void deleteFiringLog(QString title);
    void viewLogGraphical(QString logTitle, bool isFiring);

private:
    void buildForm();
    void buildList();
    bool confirmed(const QString& text, const QString& informativeText);
    // Null when the user selected no row on this showing of the page.
    const QListWidgetItem* selectedItem() const;
    static QString titleOf(const QListWidgetItem* item);

    QListWidget* firingLogSummary = nullptr;
    QMessageBox* clearBox = nullptr;
    QTimer* msgBoxTimer = nullptr;
};
