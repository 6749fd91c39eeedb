/*
 * Turns a Recurrence::Parts into the state of the dialog's fields and back again. The constructor
 * finishes what the .ui leaves open, connects the choices to followChoices() and then calls
 * show(), which fills the fields. From then on the widgets hold the rule, and parts() reads it
 * from them on demand, taking the weekdays and the end's value just where the choices call for
 * them.
 */
#include "dialogs/RepeatDialog.h"

#include "ui_RepeatDialog.h"

#include "widgets/Icons.h"

#include <QCheckBox>
#include <QLocale>

RepeatDialog::RepeatDialog(const Recurrence::Parts &parts, QDate due, QWidget *parent)
    : ModalDialog(parent, kFixedDialogFlags), ui_(std::make_unique<Ui::RepeatDialog>()), due_(due)
{
    ui_->setupUi(this);
    addAcceptAndCancel(ui_->okButton, okIcon(), ui_->cancelButton, {});
    // The weekdays in the user's language, each named in full for screen
    // readers, Monday first as the rule counts them.
    const QLocale locale;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        auto *check = new QCheckBox(locale.dayName(day, QLocale::ShortFormat), ui_->daysRow);
        check->setAccessibleName(locale.dayName(day));
        ui_->daysLayout->addWidget(check);
        dayChecks_.append(check);
    }
    ui_->daysLayout->addStretch();
    // The boxes were made after setupUi(), so Tab would reach them last; this chain puts them
    // between the unit and the first end choice.
    setTabOrder(ui_->unitCombo, dayChecks_.first());
    for (qsizetype i = 1; i < dayChecks_.size(); ++i)
        setTabOrder(dayChecks_.at(i - 1), dayChecks_.at(i));
    setTabOrder(dayChecks_.last(), ui_->neverRadio);
    // The user's short format, with the whole year.
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // dd.MM.yy becomes dd.MM.yyyy. The test spares a format with four already, which the
    // replacement would turn into yyyyyyyy.
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    ui_->endDateEdit->setDisplayFormat(dateFormat);
    // Set before show() fills in the date, since the field raises an earlier date to this minimum.
    ui_->endDateEdit->setMinimumDate(due.isValid() ? due : QDate::currentDate());
    for (QWidget *choice : {static_cast<QWidget *>(ui_->unitCombo), static_cast<QWidget *>(ui_->neverRadio),
                            static_cast<QWidget *>(ui_->onDateRadio), static_cast<QWidget *>(ui_->afterRadio)}) {
        if (auto *combo = qobject_cast<QComboBox *>(choice))
            connect(combo, &QComboBox::currentIndexChanged, this, &RepeatDialog::followChoices);
        else
            connect(qobject_cast<QAbstractButton *>(choice), &QAbstractButton::toggled, this,
                    &RepeatDialog::followChoices);
    }
    show(parts);
}

RepeatDialog::~RepeatDialog() = default;

void RepeatDialog::show(const Recurrence::Parts &parts)
{
    ui_->intervalSpin->setValue(parts.interval);
    // The unit box's entries have to stand in the order of the Frequency values, as parts() casts
    // the index back.
    ui_->unitCombo->setCurrentIndex(int(parts.frequency));
    for (qsizetype i = 0; i < dayChecks_.size(); ++i)
        dayChecks_.at(i)->setChecked(parts.weekdays.contains(Qt::DayOfWeek(Qt::Monday + i)));
    const QDate from = due_.isValid() ? due_ : QDate::currentDate();
    // Without a last day the field proposes one month after the start; 31 January gives the last
    // day of February.
    ui_->endDateEdit->setDate(parts.lastDay.isValid() ? parts.lastDay : from.addMonths(1));
    ui_->timesSpin->setValue(parts.times > 0 ? parts.times : 5);
    ui_->neverRadio->setChecked(parts.end == Recurrence::Parts::End::Never);
    ui_->onDateRadio->setChecked(parts.end == Recurrence::Parts::End::OnDate);
    ui_->afterRadio->setChecked(parts.end == Recurrence::Parts::End::AfterTimes);
    // Setting a value that a widget already has sends no signal, so this call is needed to bring
    // the fields in line.
    followChoices();
}

// Weekdays only for weeks; each end's field only while it is chosen.
void RepeatDialog::followChoices()
{
    const bool weekly = ui_->unitCombo->currentIndex() == int(Recurrence::Frequency::Weekly);
    ui_->daysLabel->setVisible(weekly);
    ui_->daysRow->setVisible(weekly);
    ui_->endDateEdit->setEnabled(ui_->onDateRadio->isChecked());
    ui_->timesSpin->setEnabled(ui_->afterRadio->isChecked());
}

Recurrence::Parts RepeatDialog::parts() const
{
    Recurrence::Parts parts;
    parts.frequency = Recurrence::Frequency(ui_->unitCombo->currentIndex());
    parts.interval = ui_->intervalSpin->value();
    // Ticks stay on the boxes while another unit hides them, so they are read for weeks alone.
    // Monday and Thursday, indexes 0 and 3, give days 1 and 4.
    if (parts.frequency == Recurrence::Frequency::Weekly) {
        for (qsizetype i = 0; i < dayChecks_.size(); ++i) {
            if (dayChecks_.at(i)->isChecked())
                parts.weekdays.append(Qt::DayOfWeek(Qt::Monday + i));
        }
    }
    if (ui_->onDateRadio->isChecked()) {
        parts.end = Recurrence::Parts::End::OnDate;
        parts.lastDay = ui_->endDateEdit->date();
    } else if (ui_->afterRadio->isChecked()) {
        parts.end = Recurrence::Parts::End::AfterTimes;
        parts.times = ui_->timesSpin->value();
    }
    return parts;
}
