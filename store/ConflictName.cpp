#include "store/ConflictName.h"

#include <QRegularExpression>

namespace ConflictName {

namespace {

// One mark at the very end of the text.
const QRegularExpression &markAtEnd()
{
    static const QRegularExpression mark(QStringLiteral(
        "(?:\\.sync-conflict-[0-9]{8}-[0-9]{6}(?:-[A-Z2-7]{7})?"
        "| \\(conflicted copy (?:[^()]* )?[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{6}\\)"
        "|_conflict-[0-9]{8}-[0-9]{6}"
        "| \\([^()]+['\u2019]s conflicted copy [0-9]{4}-[0-9]{2}-[0-9]{2}(?: \\([0-9]+\\))?\\))\\z"));
    return mark;
}

} // namespace

Split splitMarks(QStringView withoutExtension)
{
    Split split{withoutExtension, {}};
    // Every mark says "conflict": names without it need no closer look.
    if (!withoutExtension.contains(QLatin1StringView("conflict")))
        return split;
    for (;;) {
        const QRegularExpressionMatch found = markAtEnd().match(split.original);
        // A mark alone names nothing.
        if (!found.hasMatch() || found.capturedStart() == 0)
            return split;
        split.original = split.original.first(found.capturedStart());
        split.marks = withoutExtension.sliced(found.capturedStart());
    }
}

} // namespace ConflictName
