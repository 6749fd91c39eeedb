#pragma once

#include <QLabel>

// A line of text that tells of something that just happened (a status bar's
// message). Assistive technology sees a notification, which a screen reader
// says as it shows: a new text shows anew, and an empty one hides it.
class NotificationLabel : public QLabel {
    Q_OBJECT

public:
    explicit NotificationLabel(QWidget *parent = nullptr);

    void announce(const QString &text);
};
