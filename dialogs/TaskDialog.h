#pragma once

#include "dialogs/ModalDialog.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TaskDialog;
}
class LinkLabel;
class Settings;
class TaskStore;
struct LinkStyle;
struct TaskRecord;

// The task properties dialog: edits one task's title, completed flag,
// priority, due, repeat and details, and hands them on OK to whoever writes
// tasks. A due the program cannot read shows as none and stays as it is,
// unless the user sets one. A repeat goes with a due: without one it is kept
// as it is and cannot be chosen, and clearing the due clears it. A rule
// made elsewhere shows as custom and stays as it is; one the program cannot
// read says so and stays as it is, unless the user chooses another.
class TaskDialog : public ModalDialog {
    Q_OBJECT

public:
    // Writes the task as edited, with its details, and returns its key; the
    // task has no key when it is new, and the opened key otherwise. Throws
    // when it cannot be written: the dialog then stays open.
    using Save = std::function<QString(const TaskRecord &task, const QString &details)>;

    TaskDialog(const TaskStore &store, const Settings &settings, Save save, QWidget *parent = nullptr);
    ~TaskDialog() override;

    // Fills the controls from a stored task; throws when its details cannot
    // be read (a missing details file reads as empty details). A sync tool's
    // conflict copy (TaskStore) opens with the copy's version and a note:
    // OK keeps that version as the task's and moves the copy to the trash.
    void loadTask(const QString &key);

    // The key of the task being edited; empty for a new task until it is
    // saved. A kept conflict copy's task once saved.
    const QString &taskKey() const { return taskKey_; }

    // The distributor's link in the dialog.
    LinkLabel *link3Label() const;
    void setLinkStyle(const LinkStyle &style);

protected:
    QSize wholeSize() const override;
    void showEvent(QShowEvent *event) override;
    void aboutToClose() override;

private:
    void loadWordWrap();
    void saveWordWrap();
    void applyWordWrap();
    void saveTask();
    QString chosenPriorityText() const;
    void showDue(const std::optional<QString> &stored);
    std::optional<QString> chosenDueText() const;
    void showRepeat(const std::optional<QString> &stored);
    void chooseRepeat(const std::optional<QString> &rule);
    void repeatChosen(int index);
    std::optional<QString> chosenRepeat() const;

    const TaskStore &store_;
    const Settings &settings_;
    Save save_;
    std::unique_ptr<Ui::TaskDialog> ui_;
    QString taskKey_;
    std::optional<QString> storedDue_; // as the file held it
    std::optional<QString> storedRepeat_; // as the file held it
    bool repeatEdited_ = false;
    bool dueEdited_ = false;
};
