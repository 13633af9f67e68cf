// The host options land here; this file goes with their parser.
