#pragma once

class CElement;
class CGUIActionManager;
class CUIAction;

// What the style's demo forms do when shown: the pop-up ("frm_demo_popup") drops its window in
// from above, and the list ("frm_demo_list") gets its rows. The game window and the picture tests
// show them.

inline constexpr float kDemoSlideInSeconds = 0.45f;

// Call once the form is laid out: its window starts above the screen, falls to its place with a
// slight overshoot and fades in. The action runs on the window; null when the form has none.
CUIAction* RunDemoPopupSlideIn(CGUIActionManager& actions, CElement* form);
// Gives the list as many rows as asked, each named after its number.
void FillDemoList(CElement* form, int rows);
// Gives the carousel ("frm_demo_slides") as many cards as asked, each a panel with an emblem and
// the card's number, the first one in the middle.
void FillDemoSlides(CElement* form, int cards);
// Gives the value controls' sheet ("frm_demo_values") its log lines and a name in its edit box.
void FillDemoValues(CElement* form);
