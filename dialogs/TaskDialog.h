#pragma once

#include "dialogs/ModalDialog.h"

#include <QString>

#include <memory>

namespace Ui {
class TaskDialog;
}
class LinkLabel;

// The task properties dialog: edits one task's title, completed flag,
// priority and details, and writes them to the task's files on OK.
class TaskDialog : public ModalDialog {
    Q_OBJECT

public:
    explicit TaskDialog(QWidget *parent = nullptr);
    ~TaskDialog() override;

    // Fills the controls from a stored task; throws when its details cannot
    // be read (a missing details file reads as empty details).
    void loadTask(const QString &key);

    // The key of the task being edited; empty for a new task until its first save.
    const QString &taskKey() const { return taskKey_; }

    LinkLabel *link3Label() const;
    void setLink3Url(const QString &address) { link3Url_ = address; }

protected:
    void showEvent(QShowEvent *event) override;
    void aboutToClose() override;

private:
    void loadWordWrap();
    void saveWordWrap();
    void applyWordWrap();
    void saveTask();
    void openLink3();

    std::unique_ptr<Ui::TaskDialog> ui_;
    QString taskKey_;
    QString link3Url_;
};
