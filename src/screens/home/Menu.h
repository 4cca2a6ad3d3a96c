#pragma once

#include <QList>
#include <QWidget>

class ButtonCarousel;
class QMessageBox;
class QPushButton;
class QTimer;

// The menu: six destinations shown three at a time in a carousel turned by
// two arrow buttons. The window handles five of the destination buttons by
// their object names; the page handles the carousel, the device information
// and the back button.
class Menu : public QWidget
{
    Q_OBJECT

public:
    explicit Menu(QWidget* parent = nullptr);

    // Once at start-up: the carousel starts at its first position and keeps
    // its position from then on, between visits too.
    void initialize();

public slots:
    void msgBoxTimeout();

signals:
    void returnToHome();

private slots:
    void on_devInfoPushButton_clicked();
    void on_menuGoBackPushButton_clicked();

private:
    void buildForm();
    void buildDestinations();
    void buildNavigation();
    void createDeviceInfoBox();
    void applyImages();

    // The destinations in carousel order.
    QList<QPushButton*> ring;
    ButtonCarousel* carousel = nullptr;
    QPushButton* goBackButton = nullptr;

    QMessageBox* deviceInfoBox = nullptr;
    QTimer* deviceInfoTimer = nullptr;
};
