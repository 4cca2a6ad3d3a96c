#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The touch screen's text entry pop-up: the user types on the on-screen keys,
// Enter (or Return in the entry line) writes the text into the page's target
// line edit, closes the keyboard and emits editingFinished(). It validates
// nothing and has no time-out: the calling page does both.
class keyboard : public QWidget
{
    Q_OBJECT

public:
    keyboard(bool allowSymbols, const QString& title, QWidget* parent = nullptr);
    ~keyboard() override;

    // The typed text stays as it is.
    void setLineEdit(QLineEdit* target);
    // The typed text and the entry line become the given text.
    void setLineEdit(QLineEdit* target, const QString& text);

signals:
    void editingFinished();

private slots:
    void keyboardHandler();
    void on_shift_clicked();
    void on_ButtonMore_toggled(bool checked);
    void on_backButton_clicked();
    void on_clear_clicked();
    void on_enterButton_clicked();
    void on_lineEdit_textChanged(const QString& text);
    void on_lineEdit_returnPressed();

private:
    void buildForm(const QString& title);
    void buildEntryRow();
    void buildCharacterKeys();
    void buildCommandKeys();
    void showLetterLabels();
    void showText();

    QLineEdit* lineEdit = nullptr;
    QPushButton* moreButton = nullptr;
    // Digits 0-9, then the letters row by row from the top left.
    QList<QPushButton*> characterKeys;

    QString text;
    QLineEdit* targetLineEdit = nullptr;
    bool shift = false;
};
