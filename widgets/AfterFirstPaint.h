#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Runs a step once, just after a widget has first been painted and the
// frame has gone to the screen, so that what that frame does not need waits
// until the user sees it. A widget that is not painted soon (its window
// starts minimised, or stays hidden) gets the step after a short wait.
class AfterFirstPaint : public QObject {
    Q_OBJECT

public:
    static constexpr int kLongestWaitMs = 1000;

    AfterFirstPaint(QWidget *widget, std::function<void()> step);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    std::function<void()> step_;
    QTimer wait_;
};
