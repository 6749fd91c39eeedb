#pragma once

#include "dialogs/ModalDialog.h"

#include <memory>

class Settings;

namespace Ui {
class ScheduleDialog;
}

// The schedule dialog: picks how often the main window pops up as a reminder.
class ScheduleDialog : public ModalDialog {
    Q_OBJECT

public:
    explicit ScheduleDialog(const Settings &settings, QWidget *parent = nullptr);
    ~ScheduleDialog() override;

    // Minutes of each choice, in the order the list shows them.
    static const QList<int> &choiceMinutes();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showStoredInterval();
    void saveSchedule();

    const Settings &settings_;
    std::unique_ptr<Ui::ScheduleDialog> ui_;
};
