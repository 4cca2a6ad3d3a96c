#pragma once

#include <QMessageBox>

class QEvent;

// A message box that sits on the panel of the window it belongs to. Qt sizes
// a box for the whole screen and centres it over its window; on a display
// larger than the panel that can make it wider than the panel. This box is
// fitted again after each of Qt's sizings: at most as wide as the panel, in
// the part below the header strip where it fits there, never outside the
// panel. Its buttons carry neither desktop icons nor shortcut letters: the
// panel has no keyboard.
class PanelBox : public QMessageBox
{
    Q_OBJECT

public:
    explicit PanelBox(QWidget* parent);

protected:
    bool event(QEvent* event) override;

private:
    void plainButtons();
    void fitOnPanel();
    void wrapToWidth(int width);

    // Fitting resizes the box, which asks for a fitting again.
    bool fitting = false;
};
