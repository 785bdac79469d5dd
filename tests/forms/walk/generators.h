#pragma once

#include <QString>

#include <optional>

// The texts the walk types and pastes: numbers in every form the reading
// must judge, and runs of the code units most likely to trip a field up.
namespace walk {

class Dice;

// A blank of any kind: space, tab, line breaks, the wide and the thin ones.
char16_t blank(Dice &dice);

// A code unit from the kinds that matter: digits of every script, signs,
// prefixes, blanks, NUL, lone surrogates, marks and controls.
char16_t interestingUnit(Dice &dice);

// A number, mostly: blanks and a sign before it, a prefix, leading zeros,
// something after it. Half the time it is the number shown, if one is.
QString numberText(Dice &dice, std::optional<int> shown);

// What a clipboard may hold: a number text, or a run of interesting units
// from one to a hundred thousand long, or nothing.
QString pasteText(Dice &dice, std::optional<int> shown);

// What a student types: digits only, or digits, letters and punctuation.
QString typedText(Dice &dice, bool digitsOnly);

} // namespace walk
