#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ButtonCarousel;
class QLineEdit;
class QPushButton;
class QTimer;
class keypad;

// The settings menu: twelve destinations shown three at a time in a carousel
// turned by two arrow buttons. The window handles eleven of them by their
// object names; the twelfth asks for an access code on the keypad, and the
// code decides whether the advanced settings open and at which level.
class Settings : public QWidget
{
    Q_OBJECT

public:
    explicit Settings(QWidget* parent = nullptr);

    // Once at start-up: the carousel starts at its first position and keeps
    // its position from then on, between visits too; the access codes are
    // read from the installation.
    void initialize();

public slots:
    void msgBoxTimeout();

signals:
    void returnToMenu();
    // True for the full access code, false for the limited one.
    void gotoAdvancedSettings(bool fullAccess);

private slots:
    void on_settingsGoBackPushButton_clicked();
    void on_advancedSettingsPushButton_clicked();
    void password_editingFinished();

private:
    void buildForm();
    void buildDestinations();
    void buildNavigation();
    void createCodeEntry();
    void applyImages();
    void releaseKeypad();

    // The destinations in carousel order.
    QList<QPushButton*> ring;
    QPushButton* themesButton = nullptr;
    ButtonCarousel* carousel = nullptr;

    // Installation values; an empty one opens nothing.
    QString limitedAccessCode;
    QString fullAccessCode;
    QLineEdit* accessCodeField = nullptr;
    QTimer* keypadTimer = nullptr;
    keypad* codeKeypad = nullptr;
};
