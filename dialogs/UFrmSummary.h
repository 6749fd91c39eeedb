#pragma once

#include "dialogs/ModalDialog.h"

#include <memory>

namespace Ui {
class FrmSummary;
}

// The summary window: a text report of every stored task that the user can
// read, edit and save as a text file.
class TFrmSummary : public ModalDialog {
    Q_OBJECT

public:
    explicit TFrmSummary(QWidget *parent = nullptr);
    ~TFrmSummary() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildSummary();
    void BitBtn1Click();
    void CheckBox2Click();
    void keepButtonsAtTheRight();

    std::unique_ptr<Ui::FrmSummary> ui;
};
