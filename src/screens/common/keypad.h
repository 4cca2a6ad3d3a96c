#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidgetItem;

// The touch screen's numeric entry pop-up: the user types on the on-screen
// keys and Enter writes the text into the page's target (a line edit, or a
// table item once setItemEdit() was called), emits editingFinished and
// closes. It validates nothing and has no time-out: the calling page does
// both.
class keypad : public QWidget
{
    Q_OBJECT

public:
    explicit keypad(QWidget* parent = nullptr);
    keypad(const QString& title, const QString& details, QWidget* parent = nullptr);
    ~keypad() override;

    void setMessage(const QString& title, const QString& details);

    // The typed text stays as it is.
    void setLineEdit(QLineEdit* target);
    // The typed text and the display become the given text.
    void setLineEdit(QLineEdit* target, const QString& text);
    // Switches to item mode for the rest of the keypad's life.
    void setItemEdit(QTableWidgetItem* target);
    void setItemEdit(QTableWidgetItem* target, const QString& text);

    // The decimal key becomes a minus key.
    void setNegativeSign();

signals:
    void editingFinished();
    // Item mode; -1, -1 when the item is in no table.
    void editingFinished(int row, int column);

private slots:
    void keypadHandler();
    void on_clear_clicked();
    void on_enterButton_clicked();

private:
    void buildForm();
    void buildLabels();
    void buildKeys();
    void showText(const QString& newText);
    void writeTarget();

    QLabel* titleLabel = nullptr;
    QLabel* detailsLabel = nullptr;
    QLineEdit* lineEdit = nullptr;
    QPushButton* decimalButton = nullptr;

    QString text;
    QLineEdit* targetLineEdit = nullptr;
    QTableWidgetItem* targetItem = nullptr;
    bool itemMode = false;
    int row = -1;
    int column = -1;
};
