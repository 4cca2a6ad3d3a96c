#pragma once

#include <QJsonObject>
#include <QWidget>

class QTextEdit;

// The diagnostics page: a read-only summary of the component-life counters
// that apply to this kiln. The text is rebuilt only when a diagnostics object
// arrives; configuration and settings are kept to decide which lines apply.
class diagnostics : public QWidget
{
    Q_OBJECT

public:
    explicit diagnostics(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateConfig(const QJsonObject& configuration);
    void updateSettings(const QJsonObject& settings);
    void updateDiagnostics(const QJsonObject& diagnostics);

signals:
    void returnToMenu();

private slots:
    void on_diagnosticsGoBackPushButton_clicked();

private:
    void buildForm();
    QString formatDiagnostics(const QJsonObject& diagnostics) const;

    QJsonObject configuration;
    QJsonObject settings;
    QTextEdit* summary = nullptr;
};
