#include "world/prologue_text.h"

namespace deepvaults {

// Four empty rows, the heading bar, the legend of the caves, the player's lot, the closing
// question and the begin prompt. Paragraph lines are padded with spaces to the full 79 columns,
// except the last line of the legend, which stops at its final word.
const std::array<std::string_view, 25> kPrologueRows = {
    "",
    "",
    "",
    "",
    "__Prologue_____________________________________________________________________",
    "",
    " Deep in the untamed wilderness, far beyond the last road and the last village,",
    " there lies an ancient network of caves that no map has ever named. For        ",
    " generations the old folk have whispered of treasure-seekers who went down into",
    " the dark and vanished without a trace; not a footprint, not a torn cloak, not ",
    " a single bone was ever found. Those who dare speak of the place at all call it",
    " the Deepvaults of Morrowgrim. You are an adventurer, and curiosity and the    ",
    " promise of untold riches have drawn you to its gaping mouth. Even here at the ",
    " threshold you hear faint echoes rising from below, and shadows flicker at the ",
    " edge of your lantern light, as though the caves themselves were guarding      ",
    " secrets far too dangerous for a mortal soul to uncover.",
    "",
    " Armed with nothing but a flickering lantern and your own wits, you must brave ",
    " the twisting passages and ancient puzzles that wait in the depths. Be warned: ",
    " not everyone who enters the Deepvaults comes back, for it is said that the    ",
    " caverns test every intruder who disturbs their sleep.                         ",
    "",
    " Will you conquer the depths, or be forgotten just like them?                  ",
    "",
    " Press 'Enter' to Begin Your Descent into the Deepvaults of Morrowgrim.        ",
};

}  // namespace deepvaults
