#pragma once

#include "dialogs/ModalDialog.h"

#include <QString>

#include <memory>

namespace Ui {
class FrmTask;
}
class LinkLabel;

// The task properties dialog: edits one task's title, completed flag,
// priority and details, and writes them to the task's files on OK.
class TFrmTask : public ModalDialog {
    Q_OBJECT

public:
    explicit TFrmTask(QWidget *parent = nullptr);
    ~TFrmTask() override;

    // Fills the controls from a stored task; throws when its details cannot
    // be read (a missing details file reads as empty details).
    void LoadTask(const QString &key);

    // The key of the task being edited; empty for a new task until its first save.
    const QString &TaskFileName() const { return taskFileName_; }

    LinkLabel *Link3() const;
    void SetLink3Url(const QString &address) { link3Url_ = address; }

protected:
    void showEvent(QShowEvent *event) override;
    void formClose() override;

private:
    void LoadWordWrap();
    void SaveWordWrap();
    void CheckBox2Click();
    void SaveTask();
    void Link3Click();

    std::unique_ptr<Ui::FrmTask> ui;
    QString taskFileName_;
    QString link3Url_;
};
