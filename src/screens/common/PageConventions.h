#pragma once

#include <QString>

// What the pages share by convention rather than by code: how long an
// unanswered box, keypad or keyboard stays open, and the titles of the
// boxes that several pages show alike.
namespace PageConventions {

// A box, keypad or keyboard left unanswered closes after 8 minutes, as if
// answered with its escape; a box that merely reports waits as long for OK.
constexpr int answerTimeoutMs = 8 * 60 * 1000;

// The headings that open a keypad entry's refusal: the settings pages' and
// the one of the thermocouple offset, the step table and the firing splash.
// Each page adds what it accepts.
const QString invalidInputFormatTitle = QStringLiteral("<p align='center'><b>INVALID INPUT FORMAT</b>");
const QString invalidInputTitle = QStringLiteral("<p align='center'><b>INVALID INPUT</b>");

// The title of a box that tells that a page's file write failed.
const QString fileWriteErrorTitle = QStringLiteral("File Write Error");

}  // namespace PageConventions
