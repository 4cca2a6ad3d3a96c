#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The idle screen under the header: the zone 1 kiln temperature, and the
// Start and Menu buttons, which the window handles by their object names.
class home : public QWidget
{
    Q_OBJECT

public:
    explicit home(QWidget* parent = nullptr);

    void initialize();

public slots:
    // The kiln temperature texts of zones 1, 2 and 3.
    void updateKilnTemp(const QList<QString>& kilnTemps);

private:
    void buildForm();
    void buildButtons();
    void buildLabels();

    QPushButton* startButton = nullptr;
    QPushButton* menuButton = nullptr;
    QLabel* kilnLabel = nullptr;
    QLabel* brandLabel = nullptr;
    // Labels of the form that this edition does not show.
    QList<QLabel*> hiddenLabels;
};
