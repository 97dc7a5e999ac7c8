#pragma once
// Lets failing expectations show QString values as text instead of bytes.
#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
