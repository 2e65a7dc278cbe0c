#include "world/game_over_text.h"

namespace deepvaults {

// The hourglass runs dry and the caves claim the explorer. Every line stops at its last word;
// only the closing prompt carries trailing spaces.
const std::array<std::string_view, 18> kGameOverRows = {
    "__Game Over____________________________________________________________________",
    "",
    " Somewhere in the dark, an unseen hourglass has let fall its very last grain of",
    " sand. The cave falls silent, and the flame of your lantern shrinks to a spark",
    " and dies. Out of the deep stillness, an old and cold power stirs in the stone;",
    " it closes around you like a fist of ice and drags you away, down through the",
    " narrow passages you never knew were there, deeper and deeper into the dark,",
    " until your eyes can no longer see anything at all, not even your own hands,",
    " and the very memory of light runs out like sand from the hourglass.",
    "",
    " A deep voice speaks softly out of the darkness:",
    "",
    " \"Time spares no one. The caves have gathered one more explorer.\"",
    "",
    " You now belong to the mysteries of the Deepvaults, and no trace of you will",
    " ever be found.",
    "",
    " Press 'Enter' to Begin Your Descent back into reality.                       ",
};

}  // namespace deepvaults
