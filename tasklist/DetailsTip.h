#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <memory>

class QAbstractItemView;
class QLabel;

// The task list's tips. A tip shows after the pointer has rested on a row for
// 500 ms and hides 2500 ms after it was last shown. While one is shown, every
// move over the list shows the tip of the row under the pointer at once, so
// it follows the pointer from row to row; a row without text, or leaving the
// list, hides it. The text wraps at the list's width.
class DetailsTip : public QObject {
    Q_OBJECT

public:
    // Shows the details of the view's task list rows (TaskListModel::DetailsRole).
    explicit DetailsTip(QAbstractItemView *view);
    ~DetailsTip() override;

    bool isShown() const;
    QString shownText() const;

    static constexpr int kRestMs = 500;
    static constexpr int kShowMs = 2500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showForPosition(const QPoint &position);
    void hideTip();

    QAbstractItemView *view_;
    std::unique_ptr<QLabel> label_;
    QTimer rest_;
    QTimer hide_;
    QPoint position_;
    int shownRow_ = -1;
};
