#pragma once

// The markers that only the schema file writer writes, ahead of each
// language's body: the font marker and the title marker.

#include "markup/Language.h"

#include <QString>
#include <QStringView>

namespace SchemaMarkers {

// "\n<font=" name ">\n"
QString font(QStringView name);

// "\n<title=" title ">\n"; in the Italian section the title follows a further
// "\n", which the loader skips again.
QString title(QStringView title, Language language);

} // namespace SchemaMarkers
