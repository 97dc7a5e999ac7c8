#pragma once
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

// The fading one-line hint window ("HintFormC").
class HintWindow : public QWidget {
    Q_OBJECT
public:
    explicit HintWindow(QWidget *parent = nullptr);

    // Shows `text` fully opaque (a new text while fading starts again); an
    // empty text closes a visible hint.
    void HintMessage(const QString &text);

    // Fading: opacity drops by 1 while above 200, then by 10; at 10 or less
    // the window closes. Returns the next opacity.
    static int nextOpacity(int opacity) { return opacity > 200 ? opacity - 1 : opacity - 10; }
    static bool fadedOut(int opacity) { return opacity <= 10; }

    int opacity() const { return m_opacity; }
    QLabel *label() const { return textLabel; }
    // Places the window (set by the main window: 100 below its top, 10 in from the background).
    void setPlacementSource(std::function<QPoint()> f) { m_place = std::move(f); }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;

private:
    void step();
    QLabel *textLabel;
    QTimer *fadeTimer;
    int m_opacity = 255;
    std::function<QPoint()> m_place;
};

HintWindow *hintWindow();

// Balloon tips of the login window's controls: a title, a text and an icon
// kind (0 none, 1 information, 2 warning, 3 error; other values count as 0).
namespace BalloonTips {
int iconKind(int iconType);
void AddToolTip(QWidget *control, int iconType, const QString &text, const QString &title);
}
