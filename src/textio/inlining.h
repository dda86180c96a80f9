// The inlining policy of the validator's command loop, named once.
//
// The plain command loop is compiled flattened ([[gnu::flatten]]): every step it calls is inlined
// into it, which saves a call and its spills on each command (about a fifth of the work of a
// check). A step that runs seldom (P, F, R, =, ?, X, an error stop, the long ways of reading a
// number or writing a real slot, a line longer than the buffer, a refill of the read buffer) is
// marked KXVALID_RARE and stays a call, so that the loop stays small (about 25 KB) and its common
// paths stay in the instruction cache. What only ends a run or happens once in many lines is
// also [[gnu::cold]], which moves the branches to it out of the loop's way.
#pragma once

#define KXVALID_RARE [[gnu::noinline]]
