#pragma once

// The main-board revisions as the configuration file names them, by the
// index configurationData::decodeMainBoard gives them and the board
// simulator's --mb-config takes: before H, H, J, L, M.

#include <QString>

namespace MainBoards {

inline const char* const texts[] = {"Pre 4720917-1 Rev H", "4720917-1 Rev H", "4720917-1 Rev J",
                                    "4720917-1 Rev L", "4720917-1 Rev M"};

// The AD7799 board with relay feedback, which most whole-kiln tests run on.
constexpr int ad7799WithFeedback = 3;
inline const QString ad7799WithFeedbackText = QString::fromLatin1(texts[ad7799WithFeedback]);

}  // namespace MainBoards
