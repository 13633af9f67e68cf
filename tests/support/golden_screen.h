#pragma once
// Golden 80x25 screens: a text layer, an attribute layer with a legend, the
// border and the cursor, stored under tests/scenario/golden/ and compared cell
// by cell. VEZOVODA_UPDATE_GOLDEN=1 in the environment rewrites the files
// instead of comparing; review every rewritten screen by eye before committing it.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace scenario {

// The golden file's text for a screen.
std::string render_golden(const CellGrid& grid, std::uint8_t border, const CursorView& cursor);

// Compares with tests/scenario/golden/<name>.txt; the failure lists every
// differing cell (row, column, wanted and found glyph and attribute).
::testing::AssertionResult matches_golden(const Outcome& outcome, std::string_view name);

}  // namespace scenario
