// The fonts the generators draw with. Qt quietly draws with another font when
// the one asked for is missing, and every bitmap would come out different, so
// a generator stops with a message instead.
#pragma once

#include <QFont>
#include <QFontInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>

// The font of that family; prints an error and exits when the system has it not.
inline QFont RequiredFont(const QString& family)
{
    QFont font(family);
    const QString found = QFontInfo(font).family();
    if (found != family) {
        std::fprintf(stderr,
                     "error: the font \"%s\" is not installed (the system offers \"%s\" instead); "
                     "tools/install-deps.sh installs it (fonts-dejavu-core, fonts-dejavu-extra)\n",
                     qPrintable(family), qPrintable(found));
        std::exit(1);
    }
    return font;
}
