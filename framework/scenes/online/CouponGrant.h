#pragma once

class CKernel;

// What the server says an accepted coupon gives.
struct CouponGrant {
    int medals = 0;
    // A general's id; 0 for none.
    int general = 0;
    int gold = 0;
    // An item as item id x 1000 + count; 0 for none.
    int itemCode = 0;
};

// Gives the player's corps what the coupon grants, each part on its own: medals through the medal
// log, the general through the general bank, the gold and the item. The server spent the code
// whatever happens here, so a part the game cannot accept (a negative amount, an unknown item or
// general) is refused and logged and the other parts are still given. Returns the general newly
// added, 0 when none was.
int GiveCouponGrant(CKernel& kernel, const CouponGrant& grant);

// A server answer whose screen closed before it came: when it is a coupon accepted, the code is
// spent, so its grant is still given. Any other answer is left.
void GiveLateCouponReply(CKernel& kernel, int commandId, const unsigned char* body, int length);
