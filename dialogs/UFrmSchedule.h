#pragma once

#include "dialogs/ModalDialog.h"

#include <memory>

namespace Ui {
class FrmSchedule;
}

// The schedule dialog: picks how often the main window pops up as a reminder.
class TFrmSchedule : public ModalDialog {
    Q_OBJECT

public:
    explicit TFrmSchedule(QWidget *parent = nullptr);
    ~TFrmSchedule() override;

    // Minutes of each choice, in the order the list shows them.
    static const QList<int> &ChoiceMinutes();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void BitBtn1Click();

    std::unique_ptr<Ui::FrmSchedule> ui;
};
