#pragma once

// Why a country's check refuses a command: the rule that fails, so that the screens can tell the
// player instead of only disabling a button. None means the command is allowed.
enum class CommandRefusal {
    None,
    // An id or area that names nothing in this battle, or a combination the rules never allow.
    Unknown,
    NotYours,
    Resources,
    CityLevel,
    Technology,
    // The level waits for a campaign stage to be won.
    LockedByCampaign,
    // Every facility or building place of the city is taken.
    NoFreeSlot,
    // The city has a building of this kind already.
    AlreadyBuilt,
    WonderStands,
    // Nothing of this kind can be built on the area.
    NoSite,
    // An army stands on the area.
    Occupied,
    UpgradedThisTurn,
    // The city hall stands at the highest level this city may reach.
    LevelCap,
    NoArmy,
    CannotFortify,
    AlreadyFortified,
    CardsFull,
    NoCardFacility,
    CardLevel,
    CardInProduction,
    NoCard,
    OutOfRange,
    // The target bears a card's effect already.
    AlreadyAffected,
    FullStrength,
    NoItem,
    NoPalace,
    // A princess lives in the city's palace already.
    PalaceTaken,
    // She serves in another city already.
    PrincessPlaced,
    // The country received envoys this round already.
    EnvoysThisRound,
    // The country has heard as many envoys as it will.
    EnvoysSpent,
    // The country is at war already or keeps out of every camp.
    NotNeutral,
    ResearchRunning,
};
