// Cost of one password check (the login and the change-password dialog pay it once).
#include "data/session/PasswordHash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString stored = PasswordHash::make(QStringLiteral("password"));
    QElapsedTimer t;
    const int runs = 5;
    t.start();
    for (int i = 0; i < runs; ++i)
        PasswordHash::check(stored, QStringLiteral("password"));
    std::printf("password check, PBKDF2-HMAC-SHA256 x %d iterations: %.1f ms each\n",
                PasswordHash::DefaultIterations, double(t.elapsed()) / runs);
    return 0;
}
