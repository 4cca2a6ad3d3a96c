/*
 * Builds the diagnostics page and turns each incoming diagnostics object into plain-text summary
 * lines. Each key is matched against DiagnosticCounters::all() by its summary key. A line is kept
 * only if that counter applies to the stored configuration and settings, and it is then formatted
 * as a count or a time. Configuration and settings must arrive before a diagnostics object for the
 * filter to use them, because updating them does not redraw the text.
 */
#include "screens/service/diagnostics.h"

#include "data/SectionValue.h"
#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/service/DiagnosticCounters.h"
#include "storage/utilities.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int summaryPixelSize = 14;
const QRect summaryGeometry(10, 50, 365, 178);
const QRect clearButtonGeometry(385, 105, 90, 68);
const QSize clearIconSize(90, 68);

// Counts print with up to six significant digits, so 1234567 shows as "1.23457e+06". Any other
// kind is truncated and clamped to 0..INT_MAX before formatTime, so -5.7 becomes 0 and 1e12
// becomes INT_MAX.
QString valueText(DiagnosticCounters::Kind kind, const QJsonValue& value)
{
    const double number = SectionValue::number(value);
    if (kind == DiagnosticCounters::Kind::Count)
        return QString::number(number, 'g', 6);
    // A corrupt value out of range of whole seconds must not wrap around.
    return utilities::formatTime(int(std::clamp(std::trunc(number), 0.0, double(INT_MAX))));
}

// Returns the first counter whose summaryKey equals the key, or nullptr when none does, which
// makes formatDiagnostics drop that entry.
const DiagnosticCounters::Counter* counterShowing(const QString& key)
{
    for (const DiagnosticCounters::Counter& counter : DiagnosticCounters::all()) {
        if (counter.summaryKey == key)
            return &counter;
    }
    return nullptr;
}

}  // namespace

diagnostics::diagnostics(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Runs after buildForm so the back button already has the name that
    // on_diagnosticsGoBackPushButton_clicked is matched against.
    QMetaObject::connectSlotsByName(this);
}

void diagnostics::buildForm()
{
    setObjectName(QStringLiteral("diagnosticsMenu"));
    resize(PanelGeometry::width, PanelGeometry::height);
    summary = new QTextEdit(this);
    summary->setObjectName(QStringLiteral("diagnosticsSummary"));
    summary->setGeometry(summaryGeometry);
    summary->setFont(PanelFont::myriad(summaryPixelSize));
    summary->setFocusPolicy(Qt::NoFocus);
    // Read-only first: it would turn mouse selection back on.
    summary->setReadOnly(true);
    // With NoFocus as well, the summary takes no cursor, selection or touch editing.
    summary->setTextInteractionFlags(Qt::NoTextInteraction);
    FormParts::imageButton(QStringLiteral("clearDiagnosticsPushButton"), clearButtonGeometry, clearIconSize, this);
    FormParts::backButton(QStringLiteral("diagnosticsGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("DIAGNOSTICS"));
}

void diagnostics::initialize()
{
    // The lookup depends on the object name given in buildForm; a renamed button would make
    // findChild return null here.
    findChild<QPushButton*>(QStringLiteral("clearDiagnosticsPushButton"))
        ->setIcon(QIcon(QStringLiteral(":/resources/varnel/clearDiagnosticsButton.png")));
}

void diagnostics::updateConfig(const QJsonObject& newConfiguration)
{
    // Stored only; the summary keeps its old lines until the next updateDiagnostics.
    configuration = newConfiguration;
}

void diagnostics::updateSettings(const QJsonObject& newSettings)
{
    settings = newSettings;
}

void diagnostics::updateDiagnostics(const QJsonObject& diagnosticsObject)
{
    summary->setPlainText(formatDiagnostics(diagnosticsObject));
}

// The object's own key order (sorted), so the element lines come first.
QString diagnostics::formatDiagnostics(const QJsonObject& diagnosticsObject) const
{
    QString text;
    // An empty object, or one whose keys match no applicable counter, yields empty text and so
    // blanks the summary. Each kept line is the label followed directly by the value, so the label
    // carries its own separator.
    for (auto entry = diagnosticsObject.constBegin(); entry != diagnosticsObject.constEnd(); ++entry) {
        const DiagnosticCounters::Counter* counter = counterShowing(entry.key());
        if (counter && DiagnosticCounters::applies(*counter, configuration, settings))
            text += counter->summaryLabel + valueText(counter->kind, entry.value()) + QLatin1Char('\n');
    }
    return text;
}

void diagnostics::on_diagnosticsGoBackPushButton_clicked()
{
    emit returnToMenu();
}
