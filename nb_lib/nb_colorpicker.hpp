// The colour editor: picks a 24-bit colour with single key presses. It stands alone: its own
// colour wrapping, hexadecimal and column helpers, always coloured output, and only the key
// events and the line console it is given.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nb_lib/key_events.hpp"
#include "nb_lib/line_io.hpp"

namespace nb_lib::nb_colorpicker {

// Edits the colour hexnum (six hexadecimal digits first, either case). Returns the edited
// colour in lower case when accepted (Space or U), hexnum character for character when left
// (Escape or X), and nullopt when input ends (end of input or Ctrl-C). Where keys cannot be
// read it prints one "[Error] ..." line and returns hexnum unchanged. Events there already
// are all acted on before the next drawing; a redraw event draws it again from the top.
std::optional<std::string> color_editor(std::string_view hexnum, KeyEvents& keys, LineIo& io);

// "{R};{G};{B}" (decimal) to six lower-case hexadecimal digits, two per component. A part
// that is not a number reads as 0; values are held to 0..255.
std::string rgb_to_hex(std::string_view rgbnum);
// Index of the marker cell among values: keeps the first element, takes each later x in its
// place unless the kept value is less than |x|, and returns the first index holding the kept
// value. 0 for an empty list.
std::size_t find_min(const std::vector<long>& values);
// The text followed by blanks up to space characters; none when it is that wide already, and
// one blank after an empty text.
std::string spacer(std::string_view text, std::size_t space);
// The text wrapped in the sequences of ColorSpecs fg and bg ("rgb {R};{G};{B}" or "256 {N}";
// anything else gives no sequence for that side), then the reset. Never bare.
std::string col(std::string_view text, std::string_view fg = {}, std::string_view bg = {});
// Erases from the cursor to the end of the screen, then puts the cursor top left.
void clear_screen(LineIo& io);

}  // namespace nb_lib::nb_colorpicker
