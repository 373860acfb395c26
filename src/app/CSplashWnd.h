#pragma once
// The splash screen over the main frame while it starts: closed after
// 2750 ms or by the first key or button press, which it swallows.

#include <QWidget>
#include <QImage>

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static void SetSplashEnabled(bool enabled);
    // Shows the splash over the parent unless disabled or one is shown.
    static void ShowSplashScreen(QWidget* parent);
    // The splash on screen, or null.
    static CSplashWnd* Current();
    // Closes the splash on screen, if any.
    static void CloseSplash();
    // Tests: the picture (bitmap 200); a null image means it is missing.
    static void SetBitmap(const QImage& bitmap);
    static void ResetSplash();

    // The 2750 ms timer's tick (tests call it instead of waiting).
    void OnTimer();
    int TimerInterval() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSplashWnd(QWidget* parent, const QImage& bitmap);
    ~CSplashWnd() override;

    QImage m_bitmap;
    class QTimer* m_timer = nullptr;
};
