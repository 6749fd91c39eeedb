#pragma once

#include <QString>
#include <QStringView>

// Text as the list's filter compares it: decomposed, with the marks taken
// off and the letter case folded, so that "Café" holds "cafe" and "CAFÉ" in
// every language.
namespace SearchText {

QString fold(QStringView text);

} // namespace SearchText
