#pragma once

// Easing curves of timed animations: each maps the progress t in 0..1 to an eased value that
// starts at 0 and ends at 1. The in-out curves are symmetric about (0.5, 0.5).

// Back in-out: overshoots below 0 and above 1 near the ends (overshoot 1.70158 x 1.525).
float EaseBackInOut(float t);
// Elastic in-out with the period given; 0 takes 0.45.
float EaseElasticInOut(float t, float period);
// Bounce out, and bounce in-out built on it.
float EaseBounceOut(float t);
float EaseBounceInOut(float t);
