/*
 * Defines the map and its texts as compile-time data, then derives a second table of exit labels
 * from it. An entry's position is its room number less one, so inserting or reordering entries
 * renumbers rooms and breaks the neighbour numbers. Passages run both ways: room 3 lists 4 to the
 * east and room 4 lists 3 to the west. Labels are written by hand beside the neighbours, so
 * changing a passage means editing both rooms' neighbours and labels. Descriptions are counted up
 * to the first empty line, so a gap would hide what follows; room 70 fills all 17 lines.
 */
#pragma once

// The cavern's fixed world: one entry per room, entry index 0 being room 1.

#include <array>
#include <string_view>

#include "world/room_catalogue.h"

namespace deepvaults {

// Neighbours are listed north, east, south, west, with kNoRoom where no passage leads. Every
// description line starts with four spaces and is printed exactly as stored, one row each.
inline constexpr std::array<RoomEntry, kRoomCount> kRoomTable{{
    // Room 1
    {
        .name = "Narrow Entrance Hall",
        .name_bar_width = 80,
        .closing_bar_width = 80,
        .exit_label = "NORTH",
        .neighbours = {2, kNoRoom, kNoRoom, kNoRoom},
        .description =
            {
                "    The tunnel is barely wider than your shoulders, and the air hangs damp and",
                "    heavy with the smell of wet earth. A faint breeze brushes your face from",
                "    somewhere deeper in, and far ahead water drips slowly onto stone. The only",
                "    way on leads north, into the dark.",
            },
    },
    // Room 2
    {
        .name = "Twisting Passageway",
        .name_bar_width = 80,
        .closing_bar_width = 80,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {3, kNoRoom, 1, kNoRoom},
        .description =
            {
                "    The passage twists back on itself again and again, so that your lantern",
                "    never shows more than a few steps ahead. Deep claw marks score both walls,",
                "    their edges still sharp and pale. Whatever made them passed here lately.",
            },
    },
    // Room 3
    {
        .name = "Echoing Chamber",
        .name_bar_width = 80,
        .closing_bar_width = 80,
        .exit_label = "EAST, WEST, OR SOUTH",
        .neighbours = {kNoRoom, 4, 2, 24},
        .description =
            {
                "    Your footsteps come back to you a hundredfold from the walls of the vast",
                "    chamber. As the lantern light climbs towards the ceiling, a cloud of",
                "    shrieking BATS tears loose from the darkness and wheels overhead.",
            },
    },
    // Room 4
    {
        .name = "Collapsed Tunnel",
        .name_bar_width = 80,
        .closing_bar_width = 80,
        .exit_label = "EAST, WEST, OR SOUTH",
        .neighbours = {kNoRoom, 8, 5, 3},
        .description =
            {
                "    Part of the ceiling has come down here, and you pick your way over heaps",
                "    of broken rock. Half buried in the rubble lies a long-dead explorer, whose",
                "    bony fingers still clench the handle of a rusty pickaxe.",
            },
    },
    // Room 5
    {
        .name = "Fungal Grove",
        .name_bar_width = 80,
        .closing_bar_width = 80,
        .exit_label = "NORTH OR EAST",
        .neighbours = {4, 6, kNoRoom, kNoRoom},
        .description =
            {
                "    Mushrooms taller than a man crowd this grove, glowing a soft green and",
                "    humming faintly, as if they were singing to each other. Without warning",
                "    the soil heaves and a huge MOLE MONSTER bursts out of the ground before you!",
            },
    },
    // Room 6
    {
        .name = "Underground Riverbank",
        .name_bar_width = 80,
        .closing_bar_width = 80,
        .exit_label = "EAST OR WEST",
        .neighbours = {kNoRoom, 7, kNoRoom, 5},
        .description =
            {
                "    A black river slides past without a sound, so slow it hardly seems to move.",
                "    The air tastes of metal. On the bank lie the remains of a raft, its old logs",
                "    split apart and its ropes rotted through. Nobody is crossing here again.",
            },
    },
    // Room 7
    {
        .name = "Crystal Cavern",
        .name_bar_width = 80,
        .closing_bar_width = 80,
        .exit_label = "WEST",
        .neighbours = {kNoRoom, kNoRoom, kNoRoom, 6},
        .description =
            {
                "    Crystals of every size jut from the walls and throw your lantern light",
                "    back at you in a thousand sharp points. A soft whispering fills the air,",
                "    but each time you move, it stops, and waits until you are still again.",
            },
    },
    // Room 8
    {
        .name = "Bone-Strewn Passage",
        .name_bar_width = 80,
        .closing_bar_width = 80,
        .exit_label = "NORTH OR WEST",
        .neighbours = {9, kNoRoom, kNoRoom, 4},
        .description =
            {
                "    Bones crunch under your boots: broken, splintered and gnawed clean. Some",
                "    are far too large to have belonged to any animal you know. From the dark",
                "    ahead comes a low growl that rolls along the passage and slowly dies away.",
            },
    },
    // Room 9
    {
        .name = "Forgotten Shrine",
        .name_bar_width = 80,
        .closing_bar_width = 80,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {10, kNoRoom, 8, kNoRoom},
        .description =
            {
                "    A small shrine has been cut into the rock, its altar crumbling and its",
                "    face covered in runes that nobody has read for centuries. Yet the dust",
                "    before the altar is marked with footprints, and some of them look fresh.",
            },
    },
    // Room 10
    {
        .name = "Chasm of Shadows",
        .name_bar_width = 80,
        .closing_bar_width = 80,
        .exit_label = "NORTH, SOUTH, OR WEST",
        .neighbours = {11, kNoRoom, 9, 12},
        .description =
            {
                "    The floor ends in a sheer drop into blackness, and the narrow ledge along",
                "    its edge shifts and crumbles under your weight. From far below comes the",
                "    beating of countless wings. More BATS, perhaps, or something far, far worse.",
            },
    },
    // Room 11
    {
        .name = "Subterranean Lake",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "SOUTH",
        .neighbours = {kNoRoom, kNoRoom, 10, kNoRoom},
        .description =
            {
                "    A wide lake fills the cavern, perfectly still and glowing very faintly from",
                "    somewhere deep beneath. Now and then its surface ripples, as though",
                "    something had brushed it from below, yet there is nothing to be seen.",
            },
    },
    // Room 12
    {
        .name = "Twilight Junction",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR EAST",
        .neighbours = {13, 10, kNoRoom, kNoRoom},
        .description =
            {
                "    Several tunnels cross here and run off into the darkness in all directions.",
                "    Scratched into the wall, so freshly that the dust still lies beneath it,",
                "    is a single warning: *TURN BACK*. The hand that carved it was shaking.",
            },
    },
    // Room 13
    {
        .name = "Creeping Root Cavern",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {14, kNoRoom, 12, kNoRoom},
        .description =
            {
                "    Pale roots hang from the ceiling like the fingers of grasping hands, and",
                "    they brush your hair as you pass. One of them twitches. You are sure of it.",
            },
    },
    // Room 14
    {
        .name = "Webbed Corridor",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "WEST OR SOUTH",
        .neighbours = {kNoRoom, kNoRoom, 13, 15},
        .description =
            {
                "    Thick, sticky webs stretch from wall to wall and cling to your clothes.",
                "    From the far end of the corridor comes a skittering, and a dry clicking.",
            },
    },
    // Room 15
    {
        .name = "Molten Vein",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR EAST",
        .neighbours = {16, 14, kNoRoom, kNoRoom},
        .description =
            {
                "    The heat is stifling and sweat runs into your eyes. Through cracks in the",
                "    walls you can see molten rock, glowing a sullen, angry red.",
            },
    },
    // Room 16
    {
        .name = "The Forgotten Fountain",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "WEST OR SOUTH",
        .neighbours = {kNoRoom, kNoRoom, 15, 17},
        .description =
            {
                "    In the middle of the chamber a stone fountain still flows, fed by some",
                "    hidden spring. Around it stand statues of weeping figures, their faces",
                "    hidden in their hands. Each *plink* of water into the basin carries a",
                "    whisper with it, too faint to make out, and the whispers sound like grief.",
            },
    },
    // Room 17
    {
        .name = "Burial Chamber",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR WEST",
        .neighbours = {kNoRoom, 16, kNoRoom, 18},
        .description =
            {
                "    Stone coffins line the walls of this burial chamber. One lid lies on the",
                "    floor, the coffin empty, and footprints lead away from it into the dark.",
            },
    },
    // Room 18
    {
        .name = "Howling Cavern",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST, WEST, OR SOUTH",
        .neighbours = {kNoRoom, 17, 19, 34},
        .description =
            {
                "    Wind howls through the cracks in the rock like a chorus of lost voices. In",
                "    a far corner, something shiny glints for a moment in your lantern light.",
            },
    },
    // Room 19
    {
        .name = "Pit of Skulls",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {18, kNoRoom, 20, kNoRoom},
        .description =
            {
                "    The floor of this pit is uneven and strewn with skulls, hundreds upon",
                "    hundreds of them, and they crunch horribly under every step you take.",
            },
    },
    // Room 20
    {
        .name = "Root Cellar",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH, EAST, OR WEST",
        .neighbours = {19, 21, kNoRoom, 33},
        .description =
            {
                "    Roots and pale fungus hang from the low ceiling of this old cellar. On",
                "    the floor lies a discarded lantern, its glass cracked and its wick cold.",
            },
    },
    // Room 21
    {
        .name = "Eternal Flame Chamber",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "WEST OR SOUTH",
        .neighbours = {kNoRoom, kNoRoom, 22, 20},
        .description =
            {
                "    A flame burns in an iron brazier in the centre of the chamber, but when you",
                "    hold out your hand it gives no heat at all. Its light plays over",
                "    ancient carvings of kneeling figures. Now and then it flickers with a",
                "    soft *whoosh*, though no breath of air stirs anywhere in the chamber.",
            },
    },
    // Room 22
    {
        .name = "Claw-Marker Den",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {21, kNoRoom, 23, kNoRoom},
        .description =
            {
                "    The walls are clawed to ribbons and the air reeks of wet fur. Heaps of",
                "    bones lie in the corners, some of them horribly fresh. From the shadows a",
                "    pair of eyes glares at you, unblinking, and then they are gone.",
            },
    },
    // Room 23
    {
        .name = "Flooded Passageway",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH, SOUTH, OR WEST",
        .neighbours = {22, kNoRoom, 24, 25},
        .description =
            {
                "    The floor slopes down into dark, cold water that laps at your boots. Ahead",
                "    the tunnel sinks beneath the surface and is lost. There is no way on there.",
            },
    },
    // Room 24
    {
        .name = "Eldritch Chamber",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR EAST",
        .neighbours = {23, 3, kNoRoom, kNoRoom},
        .description =
            {
                "    Strange symbols cover every wall of this chamber, pulsing with a sickly",
                "    green light. A low hum fills the air, a sound so deep you feel it in your",
                "    chest more than you hear it.",
            },
    },
    // Room 25
    {
        .name = "Broken Bridge",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST, WEST, OR SOUTH",
        .neighbours = {kNoRoom, 23, 26, 31},
        .description =
            {
                "    A stone bridge spans a deep fissure here, but half of it has crumbled away",
                "    into the abyss, and what remains of it looks far from safe to cross.",
            },
    },
    // Room 26
    {
        .name = "Sapphire Cavern",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {25, kNoRoom, 27, kNoRoom},
        .description =
            {
                "    The walls are set with sapphires that glow a deep, calm blue, lighting",
                "    the cavern far better than your lantern can. When you lay a hand on one,",
                "    it is warm, like something alive.",
            },
    },
    // Room 27
    {
        .name = "Watcher's Hollow",
        .name_bar_width = 78,
        .closing_bar_width = 79,
        .exit_label = "NORTH, SOUTH, OR WEST",
        .neighbours = {26, kNoRoom, 28, 30},
        .description =
            {
                "    Nothing moves in this hollow, and yet you can never shake the feeling",
                "    that unseen eyes are watching you from every shadow around you.",
            },
    },
    // Room 28
    {
        .name = "Abandoned Camp",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR WEST",
        .neighbours = {27, kNoRoom, kNoRoom, 29},
        .description =
            {
                "    Someone camped here once. A tent lies collapsed near rusty cooking gear,",
                "    and a journal, swollen with damp, has not one word left that can be read.",
            },
    },
    // Room 29
    {
        .name = "Glittering Fissure",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR EAST",
        .neighbours = {30, 28, kNoRoom, kNoRoom},
        .description =
            {
                "    A long crack in the wall glitters like gold in your lantern's light,",
                "    but the flakes crumble to worthless dust the moment you touch them.",
            },
    },
    // Room 30
    {
        .name = "Echoing Stairs",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR SOUTH",
        .neighbours = {kNoRoom, 27, 29, kNoRoom},
        .description =
            {
                "    Ancient stairs, worn hollow by countless feet, lead down into the dark.",
                "    Every step you take on them echoes far too loudly for comfort.",
            },
    },
    // Room 31
    {
        .name = "The Bat Roost",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR EAST",
        .neighbours = {32, 25, kNoRoom, kNoRoom},
        .description =
            {
                "    The ceiling is thick with chittering BATS, hanging so tightly together that",
                "    the rock seems to move. One loud noise and they would all wake at once.",
            },
    },
    // Room 32
    {
        .name = "Forgotten Vault",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {33, kNoRoom, 31, kNoRoom},
        .description =
            {
                "    A huge door blocks one wall, sealed fast and carved with runes that",
                "    pulse slowly, like a heartbeat. Behind you, a faint scratching grows",
                "    louder, but when you turn, there is nothing there.",
            },
    },
    // Room 33
    {
        .name = "Shimmering Cavern",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR SOUTH",
        .neighbours = {kNoRoom, 20, 32, kNoRoom},
        .description =
            {
                "    The walls glisten with water that runs down them in thin, gleaming sheets.",
                "    Dripping echoes everywhere, endless and without rhythm, and beneath it",
                "    you hear the faint skittering of creatures that keep out of the light.",
            },
    },
    // Room 34
    {
        .name = "Jagged Crossroads",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR EAST",
        .neighbours = {35, 18, kNoRoom, kNoRoom},
        .description =
            {
                "    Four paths meet at this jagged crossroads, although fallen rock blocks two.",
                "    Circular scratch patterns cover the floor and the air is bitterly cold.",
                "    In the gloom, something large and hunched shifts. Was that a MOLE MONSTER?",
            },
    },
    // Room 35
    {
        .name = "Dark Alcove",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH, SOUTH, OR EAST",
        .neighbours = {36, 39, 34, kNoRoom},
        .description =
            {
                "    In a recess of this dark alcove something metallic catches your light, half",
                "    hidden in shadow. Then a low growl rolls out of the darkness behind it.",
            },
    },
    // Room 36
    {
        .name = "Creeping Fog Cavern",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH, SOUTH, OR WEST",
        .neighbours = {37, kNoRoom, 35, 70},
        .description =
            {
                "    A cold fog creeps along the ground and hides the floor entirely, so you",
                "    must feel your way with every step. High above, BATS dive and swoop through",
                "    the mist, their wings brushing past your face.",
            },
    },
    // Room 37
    {
        .name = "Ancient Storage Room",
        .name_bar_width = 80,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {38, kNoRoom, 36, kNoRoom},
        .description =
            {
                "    Rotten crates are stacked high against the walls of this storeroom. Most of",
                "    them have burst, spilling rusty tools and brittle bones across the floor.",
            },
    },
    // Room 38
    {
        .name = "Luminous Pool",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "SOUTH",
        .neighbours = {kNoRoom, kNoRoom, 37, kNoRoom},
        .description =
            {
                "    A pool of perfectly clear water glows softly at the end of this chamber,",
                "    lighting the rock from beneath. As you watch, a ripple crosses its surface,",
                "    and then comes a soft *splash*, though nothing breaks the water.",
            },
    },
    // Room 39
    {
        .name = "Hanging Vines Chanmber",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR WEST",
        .neighbours = {kNoRoom, 40, kNoRoom, 35},
        .description =
            {
                "    Long vines hang in heavy curtains from the ceiling, swaying though there is",
                "    no wind. One of them twitches, and between the leaves a pair of glowing",
                "    eyes peers out at you.",
            },
    },
    // Room 40
    {
        .name = "Collapsed Stairway",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR WEST",
        .neighbours = {kNoRoom, 41, kNoRoom, 39},
        .description =
            {
                "    A spiral staircase winds down through the rock, but halfway it has crumbled",
                "    away into nothing. From below comes a steady, patient scratching.",
            },
    },
    // Room 41
    {
        .name = "Dusty Archive",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR WEST",
        .neighbours = {42, kNoRoom, kNoRoom, 40},
        .description =
            {
                "    Stone shelves line this dusty archive from floor to ceiling, laden with",
                "    scrolls so faded that their ink is barely a shadow, and books that",
                "    crumble into dust when you touch them.",
            },
    },
    // Room 42
    {
        .name = "Murky Sinkhole",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "WEST OR SOUTH",
        .neighbours = {kNoRoom, kNoRoom, 41, 43},
        .description =
            {
                "    The floor gives way to a sinkhole filled with dark, brackish water that",
                "    smells of rot. From somewhere in its depths comes a deep *croak*, and",
                "    the surface trembles.",
            },
    },
    // Room 43
    {
        .name = "Twilight Cavern",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR EAST",
        .neighbours = {44, 42, kNoRoom, kNoRoom},
        .description =
            {
                "    Blue light seeps through cracks in the ceiling and bathes the cavern in a",
                "    cold twilight. A MOLE MONSTER scurries across the far side of the",
                "    cavern, its claws clicking on the stone.",
            },
    },
    // Room 44
    {
        .name = "Gnawed Passage",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR SOUTH",
        .neighbours = {kNoRoom, 45, 43, kNoRoom},
        .description =
            {
                "    Deep gouges run along both walls of this passage, each as wide as your",
                "    hand. Something huge has squeezed through here, and a rank, musky smell",
                "    still hangs heavy in the air.",
            },
    },
    // Room 45
    {
        .name = "Sunken Crypt",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR WEST",
        .neighbours = {kNoRoom, 46, kNoRoom, 44},
        .description =
            {
                "    Coffins lie half sunk into the floor of this crypt. One of these has been",
                "    pried open, and the inside of its lid is covered in deep scratch marks.",
            },
    },
    // Room 46
    {
        .name = "Webbed Cavern",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "WEST OR SOUTH",
        .neighbours = {kNoRoom, kNoRoom, 47, 45},
        .description =
            {
                "    Spider webs coat the walls like hoarfrost, glittering white in the light.",
                "    Deep inside the thickest of them something rustles, and then falls still.",
            },
    },
    // Room 47
    {
        .name = "Rocky Overhang",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR EAST",
        .neighbours = {46, 48, kNoRoom, kNoRoom},
        .description =
            {
                "    A rocky ledge juts out over a chasm whose bottom you cannot see. Far below",
                "    something moves, and a long *hiss* rises up out of the darkness.",
            },
    },
    // Room 48
    {
        .name = "Pillared Hall",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR WEST",
        .neighbours = {kNoRoom, 49, kNoRoom, 47},
        .description =
            {
                "    Rows of carved stone pillars hold up the ceiling of this long hall, and",
                "    shadows flicker between them as your lantern sways. Some of the shadows",
                "    seem to move a moment too late.",
            },
    },
    // Room 49
    {
        .name = "Stagnant Pool Room",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH, EAST, OR WEST",
        .neighbours = {51, 50, kNoRoom, 48},
        .description =
            {
                "    A stagnant pool fills most of the room, covered by a shimmering oily film.",
                "    Bubbles rise slowly from its depths and burst with a soft *pop*, releasing",
                "    a smell that makes your eyes water.",
            },
    },
    // Room 50
    {
        .name = "Narrow Crevice",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "WEST",
        .neighbours = {kNoRoom, kNoRoom, kNoRoom, 49},
        .description =
            {
                "    The crevice narrows until you can barely squeeze through. From deep in it",
                "    a loud *scrabble-scrabble* echoes, then stops all at once.",
            },
    },
    // Room 51
    {
        .name = "Frozen Passage",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {52, kNoRoom, 49, kNoRoom},
        .description =
            {
                "    Frost covers every surface of this passage, and the floor is treacherous",
                "    with ice. An icy wind whistles through it, and carried on the wind you hear",
                "    faint, distant laughter.",
            },
    },
    // Room 52
    {
        .name = "Vein of Ore",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {53, kNoRoom, 51, kNoRoom},
        .description =
            {
                "    Veins of ore run through the walls here, gleaming dully in lantern light.",
                "    Someone tried to mine them once: an abandoned pick lies on the floor,",
                "    its handle snapped in two.",
            },
    },
    // Room 53
    {
        .name = "Hollowed Den",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "WEST OR SOUTH",
        .neighbours = {kNoRoom, kNoRoom, 52, 54},
        .description =
            {
                "    A great mound of burrowed soil fills one whole side of this den. As you",
                "    approach, a low growl rumbles from somewhere within it.",
            },
    },
    // Room 54
    {
        .name = "Silent Cavern",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR WEST",
        .neighbours = {kNoRoom, 53, kNoRoom, 55},
        .description =
            {
                "    An unnatural stillness fills this cavern. Not a drop falls, not a breath",
                "    of air stirs. Then, with a *whirr* of wings, BATS burst from a crevice",
                "    and the silence shatters.",
            },
    },
    // Room 55
    {
        .name = "Iridescent Passage",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH, SOUTH, OR EAST",
        .neighbours = {57, 54, 56, kNoRoom},
        .description =
            {
                "    The walls shimmer like the inside of a shell, and scatter small rainbows in",
                "    your lantern light. Between them, the shadows seem almost alive.",
            },
    },
    // Room 56
    {
        .name = "Cracked Dome",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH",
        .neighbours = {55, kNoRoom, kNoRoom, kNoRoom},
        .description =
            {
                "    A great dome arches overhead, cracked from side to side, and now and then",
                "    a stone drops from it and shatters on the floor. Under the heaps of rubble",
                "    something buried stirs.",
            },
    },
    // Room 57
    {
        .name = "Mossy Chamber",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "WEST OR SOUTH",
        .neighbours = {kNoRoom, kNoRoom, 55, 58},
        .description =
            {
                "    Thick moss carpets the floor and the walls of this chamber and swallows",
                "    the sound of your steps. Behind a moss-covered boulder something",
                "    rustles.",
            },
    },
    // Room 58
    {
        .name = "Uneven Shaft",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR WEST",
        .neighbours = {kNoRoom, 57, kNoRoom, 59},
        .description =
            {
                "    A vertical shaft plunges away here, with a flimsy rope ladder hanging",
                "    down into it. From far below comes a slow, steady *drip*.",
            },
    },
    // Room 59
    {
        .name = "Hissing Cavern",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR WEST",
        .neighbours = {kNoRoom, 58, kNoRoom, 60},
        .description =
            {
                "    The air is warm and stinks of sulphur. Steam hisses out of cracks in the",
                "    ground, and the floor itself trembles as if it might give way.",
            },
    },
    // Room 60
    {
        .name = "Runed Cavern",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST, WEST, OR SOUTH",
        .neighbours = {kNoRoom, 59, 61, 65},
        .description =
            {
                "    Runes are carved into each wall of this cavern, glowing and pulsing",
                "    with a slow light. As you watch, one of them goes dark, and does",
                "    not light again.",
            },
    },
    // Room 61
    {
        .name = "Forgotten Armory",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {60, kNoRoom, 62, kNoRoom},
        .description =
            {
                "    Racks of rusty weapons line the walls of this forgotten armory, and",
                "    shattered shields lie heaped on the floor. The air smells of cold metal and",
                "    decay.",
            },
    },
    // Room 62
    {
        .name = "Crumbling Mausoleum",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {61, kNoRoom, 63, kNoRoom},
        .description =
            {
                "    A mausoleum of stone and bone stands crumbling in the middle of the",
                "    chamber. Its door is ajar, and from within there comes a faint *scrape*,",
                "    like fingernails drawn across stone.",
            },
    },
    // Room 63
    {
        .name = "The Ancient Plaza",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {62, kNoRoom, 64, kNoRoom},
        .description =
            {
                "    A vast plaza spreads before you, paved with tiles whose patterns have worn",
                "    away under centuries of dust. A ring of statues stands in its centre,",
                "    wrapped in vines, their stone faces turned inwards as if in council.",
                "    High above, in the darkness of the vault, distant BATS flutter and",
                "    squeak.",
            },
    },
    // Room 64
    {
        .name = "Crystal Overlook",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH",
        .neighbours = {63, kNoRoom, kNoRoom, kNoRoom},
        .description =
            {
                "    A stone balcony juts out high over a vast cavern filled with huge crystals.",
                "    They hum softly, a sound that seems to come from everywhere at once.",
                "    Their light throws long shadows across the balcony, shadows that seem",
                "    to watch you.",
            },
    },
    // Room 65
    {
        .name = "Sunken Market",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR WEST",
        .neighbours = {kNoRoom, 60, kNoRoom, 66},
        .description =
            {
                "    Rows of collapsed stalls fill this sunken market, their goods long since",
                "    rotted away. A mosaic of interlocking rings covers the floor. Somewhere",
                "    close by something is digging; fresh earth lies heaped by one stall. A MOLE",
                "    MONSTER, perhaps, watching you from behind the broken counters?",
            },
    },
    // Room 66
    {
        .name = "Overgrown Garden",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "EAST OR SOUTH",
        .neighbours = {kNoRoom, 65, 67, kNoRoom},
        .description =
            {
                "    Glowing fungi light this garden, which has long since grown wild. Plants",
                "    spill from stone planters and crowd the paths between them. As you",
                "    pass, their pale leaves slowly turn towards your lantern, following",
                "    its light.",
            },
    },
    // Room 67
    {
        .name = "Collapsed Auditorium",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {66, kNoRoom, 68, kNoRoom},
        .description =
            {
                "    Crumbling stone benches rise in rings around a stage, where once crowds",
                "    must have gathered. Murals on the walls are worn almost to nothing.",
                "    From the shadows behind the old stage comes a faint *click-click*, and then",
                "    silence.",
            },
    },
    // Room 68
    {
        .name = "The Stone Spire",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {67, kNoRoom, 69, kNoRoom},
        .description =
            {
                "    A stone spire rises from scorched ground, carved with runes that glow",
                "    faintly from within. As you draw closer, a heavy *rumble* rolls through the",
                "    floor. The runes brighten for a moment, and you cannot escape the feeling",
                "    that the spire is watching you.",
            },
    },
    // Room 69
    {
        .name = "Chamber of the Frozen Cascade",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR SOUTH",
        .neighbours = {68, kNoRoom, 70, kNoRoom},
        .description =
            {
                "    Icicles hang from the ceiling like teeth, and a mighty waterfall has frozen",
                "    solid in mid-fall. Beneath the ice, dark shapes of creatures hang",
                "    motionless, as though they were caught in the moment of the freeze.",
            },
    },
    // Room 70
    {
        .name = "The Altar of the Damned",
        .name_bar_width = 79,
        .closing_bar_width = 79,
        .exit_label = "NORTH OR EAST",
        .neighbours = {69, 36, kNoRoom, kNoRoom},
        .description =
            {
                "    At the heart of this chamber stands an altar of black stone, its sides",
                "    carved with runes that seem to drink in the light of your lantern.",
                "    Around it lie skeletons, dozens upon dozens of them, frozen in the postures",
                "    in which they fell: some kneel, some reach towards the altar, some curl",
                "    on the floor as though they had tried to hide from something.",
                "    The air is cold and still, and the silence is so deep that you can",
                "    hear your own heart. Dust lies thick on everything except the altar,",
                "    whose polished surface gleams as if someone tended it only yesterday.",
                "    On top of the altar, in the middle of a ring of runes, is a smooth",
                "    round hollow, exactly the size of the orb you carry. The runes around",
                "    it flicker faintly as you approach, and in your pack the orb grows",
                "    warm, as though it knows that it has come home at last.",
                "    Whoever built this altar made it for the *Orb of Virtue*. The bones",
                "    around you may be those who came before you and failed, or those who",
                "    tried to stop them. There is no way of knowing which.",
                "    You have carried the orb through the darkness all this way.",
                "    Will you place it in the hollow on the altar?",
            },
    },
}};

// The exit label of room n at index n; index 0 stands for no room and stays empty.
inline constexpr std::array<std::string_view, kRoomCount + 1> kExitLabels = [] {
    // The braces make all 71 views empty to begin with. Slot 0 keeps that state, since the loop
    // below does not write to it.
    std::array<std::string_view, kRoomCount + 1> labels{};
    // Counts in room numbers rather than table positions: starting at 1 leaves slot 0 alone, and
    // the <= is needed for room 70 to get its label.
    for (RoomId room = 1; room <= kRoomCount; ++room) {
        // The two numbering schemes meet here: the label goes to the room's own number, while its
        // entry sits one place lower. For room 3 this stores kRoomTable[2].exit_label, "EAST,
        // WEST, OR SOUTH", in labels[3]. Only the view is copied, so both tables refer to the same
        // characters and a label is edited in kRoomTable alone. As the loop runs during
        // compilation, an index outside either array would stop the build.
        labels[room] = kRoomTable[room - 1].exit_label;
    }
    // The lambda is called on the spot by the parentheses after its closing brace, and the array
    // it returns becomes the constant. Because kExitLabels is constexpr, the work is finished at
    // compile time and the labels are ready before any code runs, whatever the order of start-up.
    // This also means that kRoomTable has to be defined above, as its values are read here.
    return labels;
}();

}  // namespace deepvaults
