#pragma once
#include <QObject>
#include <QString>

class QTimer;

// Digits typed into a list that searches by code prefix: each digit is added
// to the buffer, and the buffer empties itself a second after the last one
// (or starts again when it already holds its most digits).
class TypedCodeBuffer : public QObject {
    Q_OBJECT
public:
    static constexpr int ClearMs = 1000;

    // maxDigits 0: no limit.
    explicit TypedCodeBuffer(int maxDigits = 0, QObject *parent = nullptr);

    // Adds a digit and restarts the clearing timer; returns the buffer.
    QString push(QChar digit);
    QString text() const { return m_text; }
    void clear();
    QTimer *timer() const { return m_timer; }

private:
    int m_max;
    QString m_text;
    QTimer *m_timer;
};
