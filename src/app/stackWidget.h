#pragma once

#include <QWidget>

// The program's only top-level window: the page stack under the header bar.
class stackWidget : public QWidget
{
    Q_OBJECT

public:
    explicit stackWidget(QWidget* parent = nullptr);
    ~stackWidget() override;

    // Start-up (stackWidgetStartup.cpp).
    void initialize();
    void initializeUIs();
    bool runOnceControllerSh();
    bool sysFileUpdateRunOnce();
    bool r55UpdateRunOnce();
    bool r61UpdateRunOnce();
    bool r63UpdateRunOnce();
    bool r65UpdateRunOnce();
    bool r70UpdateRunOnce();
    bool r71UpdateRunOnce();
    void recoveryCheck(bool acknowledged);
    void initializeThreads();

public slots:
    void reboot();
};
