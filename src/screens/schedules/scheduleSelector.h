#pragma once

#include <QJsonObject>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class keypad;
class QLineEdit;
class QListWidgetItem;
class QPushButton;
class QTimer;
class ScheduleListTabs;

// The schedule selector, where a local firing begins: the saved schedules
// and the favourites on two tabs, the summary, edit and new buttons as on
// the schedule list page, and Start, which asks whether to delay the start,
// takes the delay on the keypad and then requests the firing. The window
// connects every signal.
class scheduleSelector : public QWidget
{
    Q_OBJECT

public:
    explicit scheduleSelector(QWidget* parent = nullptr);
    ~scheduleSelector() override;

    // Once at start-up: the boxes, the delay keypad, the timers and the
    // edition's images.
    void initialize();

public slots:
    void updateScheduleList();
    void updateFavoriteList();
    void updateConfig(const QJsonObject& configuration);
    // The message timer ran out: the favourites box and the selection
    // reminder close as if answered with their escape button.
    void msgBoxTimeout();
    // The delay question went unanswered: it closes as No, so the firing
    // starts at once.
    void delayStartTimeout();
    void delayStartLineEdit_editingFinished();

signals:
    void returnToHome();
    void updateScheduleSummary(QString title);
    void newScheduleCreator();
    void scheduleEditor(QString title);
    void executeFiring(QString title, int delaySeconds);

private slots:
    void on_summaryPushButton_clicked();
    void on_editSchedulePushButton_clicked();
    void on_newSchedulePushButton_clicked();
    void on_executePushButton_clicked();
    void on_scheduleSelectorGoBackPushButton_clicked();
    void on_scheduleListView_itemDoubleClicked(QListWidgetItem* item);
    void on_favoriteScheduleListView_itemDoubleClicked(QListWidgetItem* item);

private:
    void buildForm();
    void buildButtons();
    void createBoxes();
    void createDelayKeypad();
    void createTimers();
    void setEditionImages();

    void enterDelay();
    void leaveDelayEntry();

    QPushButton* summaryPushButton = nullptr;
    QPushButton* executePushButton = nullptr;
    QPushButton* editSchedulePushButton = nullptr;
    QPushButton* newSchedulePushButton = nullptr;
    // The two tabs with their lists, the favourites box, the selection
    // reminder and their message timer.
    std::unique_ptr<ScheduleListTabs> lists;

    QMessageBox* delayQuestion = nullptr;
    QTimer* delayStartTimer = nullptr;
    keypad* delayKeypad = nullptr;
    // The keypad's target; never shown.
    QLineEdit* delayStartLineEdit = nullptr;
};
