#pragma once

#include "TestSupport.h"

#include "widgets/MessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs the action on the next modal window once it is shown, so that a test
// can drive a dialog that a command opens and waits for.
inline void onNextModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

// The names of the control with the focus and of each control that Tab then
// reaches, one per Tab.
inline QStringList tabWalk(int tabs)
{
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < tabs; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    return order;
}

template <typename Widget>
Widget *find(const QWidget *parent, const char *name)
{
    return parent->findChild<Widget *>(QString::fromLatin1(name));
}

// What every window test starts from: a fresh program folder, and message
// boxes answered and recorded instead of shown. finish() checks that the test
// looked at every box that was shown.
class WindowTestSetup {
public:
    void start()
    {
        folder_ = std::make_unique<DataFolderFixture>();
        MessageBox::setAnswerForTesting(true);
    }

    void finish()
    {
        const qsizetype unexamined = MessageBox::takeShownForTesting().size();
        MessageBox::setAnswerForTesting(false);
        folder_.reset();
        QCOMPARE(unexamined, qsizetype(0));
    }

    DataFolderFixture &folder() { return *folder_; }

private:
    std::unique_ptr<DataFolderFixture> folder_;
};
