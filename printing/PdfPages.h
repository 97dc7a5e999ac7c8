#pragma once
// Prepared pages as a PDF drawn through cairo and pango: every glyph cluster
// keeps the characters it was shaped from, so a PDF reader's search, copy and
// text extraction give the report's own Persian text in reading order (Qt's
// PDF engine maps shaped glyphs back to presentation forms).
#include "printing/PreparedReport.h"

class QIODevice;

namespace pdfpages {

// Writes pages `first` to `last` (1-based, inclusive; 0 for the report's
// ends) to `out`; false when the device refuses the bytes or cairo fails.
bool write(const PreparedReport &report, QIODevice &out, int first = 0, int last = 0);

} // namespace pdfpages
