// The terminal front end lands here; this file goes with its first piece.
