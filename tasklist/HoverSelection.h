#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

class QAbstractItemView;

// Hot-track selection: the row under the mouse pointer becomes the selected
// row once the pointer has rested on it for 2 ms.
class HoverSelection : public QObject {
    Q_OBJECT

public:
    explicit HoverSelection(QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectRowUnderPointer();

    QAbstractItemView *view_;
    QTimer rest_;
    QPoint position_;
};
