#pragma once

#include <QPoint>
#include <QString>

class QLabel;
class QRadioButton;
class QWidget;

// A heading over an "Enabled" and a "Disabled" radio button, in a container
// of its own so that the pair excludes each other and no other pair. The
// page reaches the buttons' clicks by their object names.
class EnableSwitch
{
public:
    struct Names
    {
        QString group;
        QString heading;
        QString enabled;
        QString disabled;
    };

    EnableSwitch(const Names& names, const QString& headingText, const QPoint& place, QWidget* page);

    // Checks the button that stands for the stored value.
    void show(bool on);
    void setVisible(bool visible);

private:
    QLabel* heading = nullptr;
    QRadioButton* enabled = nullptr;
    QRadioButton* disabled = nullptr;
};
