#pragma once

// A figure of a saved record that cannot be negative (gold, experience, medals spent): a damaged or
// edited record must not break the corps, so a negative one reads as 0 and is logged under the
// owner's name ("Corps", "General bank").
int NotNegative(const char* owner, const char* what, int figure);
