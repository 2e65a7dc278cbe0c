#include "world/examine_texts.h"

namespace deepvaults {

// Each line is one screen row below its heading bar and starts with a single space. The lantern
// lines and all but the last orb line are padded to 79 columns; every other line stops at its
// last word.

// The lantern the player carries: lines padded with spaces to 79 columns.
const std::array<std::string_view, 6> kLanternLines = {
    " It is a sturdy lantern, but it has clearly seen better days. Its iron frame is",
    " scratched and dented from countless falls against stone, and the brass        ",
    " fittings that once gleamed have dulled to a muddy brown. The glass is chipped ",
    " at one corner and so blackened with soot that the flame behind it glows a dim ",
    " orange. When you shake it, something loose rattles inside, yet the wick still ",
    " burns steadily, as if it refuses to give up on you just yet.                  ",
};

// The Orb of Virtue, pointing the way to the Altar of the Damned: all but the last line padded
// with spaces to 79 columns.
const std::array<std::string_view, 8> kOrbOfVirtueLines = {
    " The Orb of Virtue is a sphere of shimmering crystal, no larger than your fist,",
    " and it hums softly whenever you hold it in your hands. Beneath its surface,   ",
    " runes swirl and drift like leaves on dark water, and a hidden energy pulses   ",
    " through it in a slow, steady rhythm, almost like a heartbeat. The old legends ",
    " speak of its use at the Altar of the Damned, where its power can be harnessed ",
    " by one brave enough to set it upon the stone. But they also warn that such    ",
    " power is never given freely, and that every wish it grants comes at a cost.   ",
    " Dare you claim that power?",
};

// The Mole Monster, first meeting in the Fungal Grove.
const std::array<std::string_view, 7> kMoleMonsterRoom5Lines = {
    " As you step forward, the walls of the grove twitch and shudder, and loose",
    " earth trickles to the floor. Then, without warning, the ground erupts in a",
    " shower of soil and stones, and a hulking creature claws its way up out of the",
    " pit: a Mole Monster, its fur caked with dirt, its beady red eyes burning",
    " through the gloom. Claws like long curved daggers scrape the stone as it",
    " heaves itself free and lets out a deep, rumbling growl, then lowers its head",
    " and crouches, ready to lunge at the intruder who invaded its territory.",
};

// The Mole Monster again, at the Jagged Crossroads: it remembers the player.
const std::array<std::string_view, 7> kMoleMonsterRoom34Lines = {
    " A low rumble rolls beneath your feet, and the floor of the crossroads begins",
    " to crack and heave. Then the earth bursts apart, and a Mole Monster forces its",
    " way up, larger and darker than the one you met before, its fur thickly matted",
    " with black ichor from some struggle in the deeper tunnels. It shakes the dirt",
    " from its back and turns its bulk toward you, and for a moment it seems to",
    " remember your earlier meeting, for its nostrils flare and its great head tilts",
    " to one side. Step by heavy step it draws closer, sizing you up in silence.",
};

// The Mole Monster in the Twilight Cavern, scarred and out for vengeance.
const std::array<std::string_view, 7> kMoleMonsterRoom43Lines = {
    " Here the tunnel widens into a dim cavern, and a faint tremor runs through the",
    " floor. You know that feeling by now. With a roar, the ground splits open, and",
    " the Mole Monster erupts once more, but this is not the creature it once was.",
    " Its fur is streaked with silver now, and raw scars run across its snout and",
    " flanks, reminders of battles fought in the deep. It fixes its eyes upon you,",
    " and the hatred burning in them leaves no doubt. It knows you. It wants",
    " vengeance, and it means to take it here and now, in the dark.",
};

// The Mole Monster's final stand in the Sunken Market.
const std::array<std::string_view, 9> kMoleMonsterRoom65Lines = {
    " Past the ruined stalls the passage opens into a vast chamber, and its",
    " trembling floor splits wide open as the Mole Monster rises from the deep,",
    " revealed in full at last. It is enormous, far larger than you ever feared,",
    " with claws that curve like great scythes and could cleave through solid rock.",
    " Moss glows a ghostly green in the tangles of its fur, and it bathes the whole",
    " chamber in a sickly shimmer. It rears back its head and roars, and the ground",
    " shakes so hard beneath you that dust and stones rain from the ceiling. The",
    " beast plants its feet for a final stand, and you know with certainty that",
    " there is no going back now.",
};

// Bats in the Echoing Chamber: the player stumbles into their roost.
const std::array<std::string_view, 8> kBatsRoom3Lines = {
    " A flapping of wings echoes along the narrow corridor, quiet at first, and then",
    " louder and louder, until the sound seems to pour out of every wall at once.",
    " Out of the darkness ahead a colony of Bats erupts in a whirling mass of",
    " leathery wings and shrill squeals, and you throw up your arms as they stream",
    " past your face. Most of them vanish into the gloom behind you, but one bat",
    " breaks away from the others and circles closely about your head, its red eyes",
    " glinting in your lantern light. You realise you have wandered into their roost",
    " unbidden.",
};

// Bats under the stalactites of the Chasm of Shadows.
const std::array<std::string_view, 8> kBatsRoom10Lines = {
    " You raise your lantern and its light climbs the walls of a vaulted chamber,",
    " where stalactites hang from the ceiling like the teeth of a great jaw.",
    " Clustered between them, packed so densely that the rock itself seems to move,",
    " hundreds of Bats cling upside down, their wings folded tightly around their",
    " bodies. As you watch, a few of them let go and drop into the still air,",
    " circling in slow, silent spirals that draw closer to you with each turn.",
    " Glowing eyes catch your lantern light, and as they open their mouths you see",
    " glistening fangs.",
};

// Bats in the Bat Roost: one stays behind to watch.
const std::array<std::string_view, 7> kBatsRoom31Lines = {
    " A cold gust of air rushes through the cavern, carrying with it a chorus of",
    " faint, high-pitched squeaks. A moment later a cloud of Bats bursts through a",
    " crevice in the far wall and sweeps past you, so close that you feel the wind",
    " of their wings on your face. Then the swarm is gone as quickly as it came, all",
    " but one large bat that settles on a narrow ledge right above your head. It",
    " folds its leathery wings and peers at you, its head cocked to one side, as",
    " though it is still undecided whether or not to attack you.",
};

// Bats in the Creeping Fog Cavern, waiting for their leader.
const std::array<std::string_view, 8> kBatsRoom36Lines = {
    " The air in this cavern is thick and stifling, heavy with fog and the musky",
    " smell of damp fur, and every breath you take is warm and stale. When you raise",
    " your lantern, you see the reason: a dense cluster of Bats carpets the ceiling",
    " from wall to wall, packed so closely together that no bare stone shows between",
    " them. Without warning the largest bat lets go of its perch and swoops low over",
    " your head with an ear-splitting screech, so close you duck on sheer instinct.",
    " The rest stay where they are, shifting and rustling, their eyes fixed on you",
    " as though waiting for its signal.",
};

// Bats in the Silent Cavern, ready to strike.
const std::array<std::string_view, 8> kBatsRoom54Lines = {
    " The cavern is cold and damp and so still that you can hear water dripping",
    " somewhere far away and the slow beating of your own heart. Then, from high",
    " above, there comes a faint rustling. You lift your lantern, and dozens of tiny",
    " red eyes stare back at you from the ceiling, where a colony of Bats hangs in",
    " the shadows. One of them slowly unfolds its leathery wings and stretches them",
    " wide, and a piercing screech tears the silence. All around it the others stir",
    " and twitch, and you understand that the whole swarm is poised and ready to",
    " strike at the slightest movement you dare to make.",
};

// Bats under the dome of the Ancient Plaza.
const std::array<std::string_view, 8> kBatsRoom63Lines = {
    " The plaza ends in a great dome-shaped chamber, its curving walls covered with",
    " worn stone figures whose faces have long since crumbled to dust. High above,",
    " hundreds of Bats hang from the ceiling in dense, rustling clusters, and the",
    " whole dome seems to breathe with their slow movement. As you walk under them,",
    " one large bat lets go and dives straight towards you, only to swerve at the",
    " last instant and wheel back up to its perch. Then it dives again, and again,",
    " as if it were testing your nerve, while you stand rooted to the spot, under",
    " the canopy of restless shadows that shift and stir above you.",
};

}  // namespace deepvaults
