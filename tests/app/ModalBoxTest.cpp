// The pages' message boxes, answered and timed out headless through the
// test driver that every page test uses.

#include "ModalDriver.h"

#include "app/ModalBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Each pass builds a fresh box, checks its frame and default button, then answers it through the
// driver.
TEST(ModalBoxTest, ConfirmationIsFramelessWithNoAsDefaultAndReturnsTheAnswer)
{
    QWidget page;
    for (const auto& [answer, expected] : {std::pair{"Yes", QMessageBox::Yes}, std::pair{"No", QMessageBox::No}}) {
        QMessageBox* box = ModalBox::confirmation(&page, QStringLiteral("<b>Confirm</b>"), QStringLiteral("Sure?"));
        EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        // Registered before run, so the driver presses the button once run shows the box modally.
        ModalDriver::onNextBox([&](QMessageBox* shown) {
            EXPECT_EQ(shown, box);
            EXPECT_EQ(ModalDriver::buttonTexts(shown).size(), 2);
            ModalDriver::press(shown, QString::fromLatin1(answer));
        });
        EXPECT_EQ(ModalBox::run(box), expected) << answer;
        // Freed each pass, so the second pass's box is the next one the driver sees.
        delete box;
    }
}

TEST(ModalBoxTest, TimeOutFiredByTheDriverEndsTheModalRunAndStopsTheTimer)
{
    QWidget page;
    auto* timer = new QTimer(&page);
    timer->setObjectName(QStringLiteral("boxTimer"));
    // No parent, so the unique_ptr is the box's only owner.
    std::unique_ptr<QMessageBox> box(ModalBox::frameless(nullptr, QMessageBox::Close));
    QObject::connect(timer, &QTimer::timeout, box.get(), &QMessageBox::close);

    ModalDriver::onNextBox([&](QMessageBox*) {
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 480000);
        // The timer is found by its object name under the page and fired now instead of after its
        // interval.
        ModalDriver::fireTimeout(&page, QStringLiteral("boxTimer"));
    });
    ModalBox::run(box.get(), timer, 480000);

    EXPECT_FALSE(box->isVisible());
    // Run stops the timer once the box closes.
    EXPECT_FALSE(timer->isActive());
}
