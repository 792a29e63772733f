// The colours the terminal is asked for: every PC colour the screen output
// sends goes through TerminalColourOf, the one place that knows how the
// sixteen PC colours are shown on the terminal at hand.
#pragma once

// Tells the mapping how many colours the terminal has (its `colors`).
void SetPaletteColours(int colours);

// The colour number passed to setaf/setab for PC colour 0-15: the terminal's
// own sixteen colours where it has them, else its eight (bright colours are
// then shown through bold by the caller).
int TerminalColourOf(unsigned char pcColour);
