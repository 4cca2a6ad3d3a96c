/*
 * Every box is built as a PanelBox through frameless(); the other builders call it, then fill in
 * the text. run() wraps exec() with an optional timer. Each box is parented to the widget passed
 * in.
 */
#include "screens/common/ModalBox.h"

#include "screens/common/PanelBox.h"

#include <QTimer>

QMessageBox* ModalBox::frameless(QWidget* parent, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton)
{
    auto* box = new PanelBox(parent);
    box->setIcon(QMessageBox::NoIcon);
    box->setStandardButtons(buttons);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    // Qt::Window keeps the box a top-level window even though it has a parent; the frameless hint
    // drops the title bar.
    box->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    box->setFocus();
    return box;
}

QMessageBox* ModalBox::notice(QWidget* parent, const QString& text, const QString& informativeText)
{
    QMessageBox* box = frameless(parent, QMessageBox::Ok, QMessageBox::Ok);
    box->setText(text);
    box->setInformativeText(informativeText);
    return box;
}

QMessageBox* ModalBox::confirmation(QWidget* parent, const QString& text, const QString& informativeText)
{
    QMessageBox* box = frameless(parent, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    box->setText(text);
    box->setInformativeText(informativeText);
    return box;
}

QMessageBox* ModalBox::titled(QWidget* parent, const QString& title)
{
    QMessageBox* box = frameless(parent, QMessageBox::Ok);
    box->setWindowTitle(title);
    // Escaping keeps a '<' or '&' in the title from being read as markup inside the bold tags.
    box->setText(QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>"));
    return box;
}

int ModalBox::run(QMessageBox* box, QTimer* timeout, int timeoutMs)
{
    if (timeout && timeoutMs > 0)
        timeout->start(timeoutMs);
    const int result = box->exec();
    if (timeout)
        timeout->stop();
    return result;
}
