#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

class QLabel;
class QWebView;

// The chart of one firing: the HTML chart page written beside its firing
// log, shown in an embedded web view that loads local files only. For the
// running firing the chart is reloaded every 60 pulses and the foot line
// carries the schedule title; for a stored firing it shows the cost.
class graphDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit graphDisplay(QWidget* parent = nullptr);

    void initialize();

signals:
    void returnFromGraphicalView();

public slots:
    void updateSettings(const QJsonObject& newSettings);
    void viewGraph(const QString& newLogTitle, bool firing);
    void pulseReceived();

private slots:
    void on_viewGraphicallyGoBackPushButton_clicked();

private:
    void buildForm();
    void buildWebView();
    void showCost();
    void showScheduleTitle();
    void scrollStep();
    void drawChart();
    void releaseReplacedPages();
    bool isRoasting() const;

    QLabel* breadcrumb = nullptr;
    QWebView* webView = nullptr;

    QJsonObject settings;
    bool isFiring = false;
    QString logTitle;
    QString scheduleTitle;
    bool isTitleScrolling = false;
    QString scrollText;
    int titleWindow = 24;
    int pulseCount = 0;
};
