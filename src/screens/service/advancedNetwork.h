#pragma once

#include <QWidget>

// The advanced network page: so far only its title and the way back to the
// network page.
class advancedNetwork : public QWidget
{
    Q_OBJECT

public:
    explicit advancedNetwork(QWidget* parent = nullptr);

public slots:
    void on_advancedNetworkGoBackPushButton_clicked();

signals:
    void returnToNetworkSettings();
};
