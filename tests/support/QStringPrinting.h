#pragma once

// Readable texts in failure messages: GoogleTest finds this by the
// argument's type and prints the text in quotes instead of its bytes.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
