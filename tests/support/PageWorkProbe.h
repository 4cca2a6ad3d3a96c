#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

// What a page shows of its background work (PageWork): the buttons of its
// own that still take a press, and the line that says what runs.

inline QStringList enabledButtons(const QWidget* page)
{
    QStringList names;
    for (const QPushButton* each : page->findChildren<QPushButton*>()) {
        if (each->window() == page && each->isEnabled())
            names << each->objectName();
    }
    names.sort();
    return names;
}

// Empty when nothing runs.
inline QString workLine(const QWidget* page)
{
    const auto* line = page->findChild<QLabel*>(QStringLiteral("workLabel"));
    return line && line->isVisible() ? line->text() : QString();
}
