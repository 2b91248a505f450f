#pragma once

// A figure of a saved record that cannot be negative (gold, experience, medals spent): a damaged or
// edited record must not break the corps, so a negative one reads as 0 and is logged under the
// owner's name ("Corps", "General bank").
int NotNegative(const char* owner, const char* what, int figure);

// A figure of a saved record that has a range (the corps' gold below its cap, an item count below
// the item's limit): one outside it reads as the nearest end of the range and is logged.
int InRange(const char* owner, const char* what, int figure, int lowest, int highest);
