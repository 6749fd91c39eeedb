#pragma once

#include "dialogs/ModalDialog.h"
#include "store/Recurrence.h"

#include <QList>

#include <memory>

class QCheckBox;

namespace Ui {
class RepeatDialog;
}

// The task dialog's "Custom…" repeat: how often (every so many days, weeks,
// months or years), on which weekdays for weeks, and when it ends (never,
// on a day, or after so many times).
class RepeatDialog : public ModalDialog {
    Q_OBJECT

public:
    // Shows these parts; `due` is the day the rule starts on, which a weekly
    // rule without weekdays falls on and an end cannot come before.
    RepeatDialog(const Recurrence::Parts &parts, QDate due, QWidget *parent = nullptr);
    ~RepeatDialog() override;

    // The rule as the user set it.
    Recurrence::Parts parts() const;

private:
    void show(const Recurrence::Parts &parts);
    void followChoices();

    std::unique_ptr<Ui::RepeatDialog> ui_;
    QList<QCheckBox *> dayChecks_; // Monday first
    QDate due_;
};
