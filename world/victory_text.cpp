#include "world/victory_text.h"

#include "world/examine_texts.h"

namespace deepvaults {

// The relic at the altar, the voices of the fallen people, the player's triumph and the farewell.
const std::array<std::string_view, 24> kVictoryRows = {
    kCongratulationsBar,
    "",
    " At last, the moment you have sought for so long has come. As you step into the",
    " final chamber, a soft golden light spreads all around you and washes away the",
    " darkness of the endless descent. There, upon the altar, rests a relic of",
    " indescribable beauty and power, and as you draw closer it begins to pulse",
    " softly, in rhythm with your own heart.",
    "",
    " As your fingers touch the relic, a flood of whispers fills your mind, and with",
    " them comes the story of an ancient civilisation that long ago thrived in these",
    " depths before it fell into ruin and was forgotten. The voices of its people",
    " surround you, and one by one they name you a worthy seeker of truth. They ask",
    " one favour in return: that you carry their story to the world above, into the",
    " sunlight.",
    "",
    " You have conquered the darkness and unravelled all the mysteries of these",
    " ancient caverns, the legendary Deepvaults of Morrowgrim, and you have brought",
    " their secret, buried for untold centuries, out of the depths and into the",
    " light.",
    "",
    " Thank you for playing. -Deepvaults Of Morrowgrim-",
    "",
    " The Lanternwright",
    "",
};

}  // namespace deepvaults
