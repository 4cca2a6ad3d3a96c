#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

// The screen of a controller left alone while no firing runs: the brand
// and the zone 1 kiln temperature in large figures on black. Any touch
// returns to the home page, on the press.
class standbySplash : public QWidget
{
    Q_OBJECT

public:
    explicit standbySplash(QWidget* parent = nullptr);

public slots:
    // The kiln temperature texts of zones 1, 2 and 3.
    void updateKilnTemp(const QList<QString>& kilnTemps);

signals:
    void returnToHome();
    void wakeup();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildForm();

    QLabel* kilnTempLabel = nullptr;
};
