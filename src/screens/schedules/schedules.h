#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QListWidgetItem;
class QMessageBox;
class QPushButton;
class ScheduleListTabs;

// The schedule list page: the saved schedules on one tab and the user's
// favourites on the other. From the selected entry it opens the summary or
// the editor, it starts a new schedule, keeps the favourites file and
// deletes a schedule after a confirmation. Every other page and the engine
// host are reached by signals the window connects.
class schedules : public QWidget
{
    Q_OBJECT

public:
    explicit schedules(QWidget* parent = nullptr);
    ~schedules() override;

    // Once at start-up: the boxes, their timer and the edition's images.
    void initialize();

public slots:
    void updateScheduleList();
    void updateFavoriteList();
    // The message timer ran out: every open box closes as if answered with
    // its escape button.
    void msgBoxTimeout();

signals:
    void returnToMenu();
    void updateScheduleSummary(QString title);
    void newScheduleCreator();
    void scheduleEditor(QString title);
    void deleteSchedule(QString title);

private slots:
    void on_summaryPushButton_clicked();
    void on_editSchedulePushButton_clicked();
    void on_newSchedulePushButton_clicked();
    void on_schedulesGoBackPushButton_clicked();
    void on_deletePushButton_clicked();
    void on_scheduleListView_itemDoubleClicked(QListWidgetItem* item);
    void on_favoriteScheduleListView_itemDoubleClicked(QListWidgetItem* item);

private:
    void buildForm();
    void buildButtons();
    void createBoxes();
    void setEditionImages();

    void reloadLists();
    void reportFailure(const QString& text);

    void addFavorite(const QString& title);
    void removeSchedule(const QString& title, const QString& fileName);
    void scheduleRemoved(const QString& title, const QString& fileName, bool deleted);

    QPushButton* summaryPushButton = nullptr;
    QPushButton* editSchedulePushButton = nullptr;
    QPushButton* newSchedulePushButton = nullptr;
    QPushButton* deletePushButton = nullptr;
    // The two tabs with their lists, the favourites box, the selection
    // reminder and the message timer every box here runs under.
    std::unique_ptr<ScheduleListTabs> lists;

    QMessageBox* deleteQuestion = nullptr;
    QMessageBox* failureBox = nullptr;
};
