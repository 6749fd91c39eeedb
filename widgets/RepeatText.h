#pragma once

#include "store/Recurrence.h"

#include <QString>

#include <optional>

// A repeat rule in the user's words: "every week", "every 2 weeks on
// Monday and Friday, until 31/12/2027", "every weekday, 5 times"; a rule made
// elsewhere that the program cannot show part by part is "by a rule of its
// own".
namespace RepeatText {

QString describe(const Recurrence &rule);
// What a screen reader says of a task's Repeat key: "repeats every week",
// "repeats by a rule that cannot be read", or nothing without one.
QString spoken(const std::optional<QString> &stored);

} // namespace RepeatText
