#pragma once

#include "dialogs/ModalDialog.h"

#include <memory>

class TaskStore;

namespace Ui {
class SummaryWindow;
}

// The summary window: a text report of every stored task that the user can
// read, edit and save as a text file.
class SummaryWindow : public ModalDialog {
    Q_OBJECT

public:
    explicit SummaryWindow(const TaskStore &store, QWidget *parent = nullptr);
    ~SummaryWindow() override;

private:
    void buildSummary();
    void saveReport();
    void applyWordWrap();

    const TaskStore &store_;
    std::unique_ptr<Ui::SummaryWindow> ui_;
};
