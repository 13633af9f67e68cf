#pragma once
// The 80x25 text screen as cells: what the console writes and a Display shows.

#include <array>
#include <bitset>
#include <cstdint>

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

// One character cell: a code page 437 code and a PC text attribute
// (bits 0-3 foreground, 4-6 background, 7 blinking).
struct Cell {
  std::uint8_t code = 32;
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Stores cells only; the console's printing rules decide what goes where.
struct CellGrid {
  std::array<Cell, kScreenRows * kScreenColumns> cells{};
  std::bitset<kScreenRows> changed_rows;  // bit r-1: row r changed since the last show
  bool cleared = false;                   // the whole screen was cleared since the last show

  // Row 1-25, column 1-80.
  Cell& at(int row, int column) { return cells[(row - 1) * kScreenColumns + (column - 1)]; }
  const Cell& at(int row, int column) const {
    return cells[(row - 1) * kScreenColumns + (column - 1)];
  }
  void mark_changed(int row) { changed_rows.set(row - 1); }
  void mark_all_changed() { changed_rows.set(); }
};
