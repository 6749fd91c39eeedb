#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

namespace Ui {
class FrmMain;
}
class DetailsTip;
class LinkLabel;
class PopUpReminder;
class QMenu;
class QSessionManager;
class TFrmTask;
class TaskListModel;
class TrayIcon;

// The program's one long-lived window: the task list, its commands, the tray
// icon, the pop-up reminder and the distributor's links.
class TFrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    void LoadTaskList();
    void SaveCheckStates();
    void LoadPopUpSchedule();
    void LoadBranding();
    void ApplyLink3(TFrmTask &dialog) const;
    // Shows the window at normal size, in front and active.
    void Restore();

    // Commands
    void NewTask1Click();
    void EditTask1Click();
    void DeleteTask1Click();
    void HideCompletedTasks1Click();
    void Summary1Click();
    void Schedule1Click();

    TaskListModel *taskList() const { return model_; }
    PopUpReminder *reminder() const { return Timer1; }
    TrayIcon *trayIcon() const { return tray_; }
    DetailsTip *detailsTip() const { return tip_; }
    const LinkLabel &Link3Holder() const { return *link3Holder_; }

signals:
    // The user confirmed quitting and the window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void FormResize();
    void CommitData(QSessionManager &manager);
    void TodoListContextMenu(const QPoint &position);
    void Link1Click();
    void Link2Click();
    int selectedRow() const;
    QString TipForRow(int row) const;
    void centreOnScreen();

    std::unique_ptr<Ui::FrmMain> ui;
    TaskListModel *model_ = nullptr;
    QMenu *PopupMenu1 = nullptr;
    DetailsTip *tip_ = nullptr;
    TrayIcon *tray_ = nullptr;
    PopUpReminder *Timer1 = nullptr;
    std::unique_ptr<LinkLabel> link3Holder_;
    QString Link1Url;
    QString Link2Url;
    QString Link3Url;
};
