#pragma once

#include <string>
#include <string_view>

#include "history/snapshot.h"

namespace zelko::history {

// A snapshot is stored as the difference from an earlier snapshot of the same match, its base
// (a match's figures mostly move a little between two refreshes, and a live pass moves only
// the minute and the statistics): a mask of the fields that differ, then each such field, a
// number as the varint of its zigzagged difference, a text as its length and bytes. A snapshot
// without a base is stored as its difference from empty figures.
std::string EncodeFigures(const SnapshotFigures& figures, const SnapshotFigures& base);

// Applies an encoded difference to `base` (the figures it was made against). False, with
// `base` in an unspecified state, when the bytes are not such a difference.
bool DecodeFigures(std::string_view bytes, SnapshotFigures& base);

}  // namespace zelko::history
