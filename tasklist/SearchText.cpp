/*
 * Reduces text to a form for comparing: it is decomposed, stripped of its marks, then case folded.
 */
#include "tasklist/SearchText.h"

namespace {

bool isMark(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

} // namespace

QString SearchText::fold(QStringView text)
{
    // Decomposing splits a letter from its accent, so the loop can drop the accent alone: U+00C9
    // becomes "E" and U+0301, then "E", and finally "e".
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar unit = decomposed.at(i);
        // Marks beyond the first plane come as surrogate pairs.
        if (unit.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            const QChar low = decomposed.at(i + 1);
            if (!isMark(QChar::surrogateToUcs4(unit, low))) {
                bare.append(unit);
                bare.append(low);
            }
            // Steps over the low half, whether the pair was kept or dropped.
            ++i;
        } else if (!isMark(unit.unicode())) {
            bare.append(unit);
        }
    }
    return bare.toCaseFolded();
}
