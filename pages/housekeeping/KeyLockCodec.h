// The key lock value ("135") as plain functions: six decimal digits, byte 1 then byte 2, each of
// three digits; bit i of a byte locks the key of box i. Which bits a model has a key for is fixed
// here; the Quintor has no key lock map at all.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace sv::keylock {

// The bits of each byte that stand for a key of the model; nothing for a model without a map.
struct KeyBits {
    int byte1 = 0;
    int byte2 = 0;
};
std::optional<KeyBits> keyBitsOf(int model);

// The value written: the checked bits the model has keys for, as "bbbBBB". A model without a map
// writes "000".
QString compose(int model, int checked1, int checked2);

// The two bytes of a read or stored value: its first and last three characters as numbers, bits 0
// to 7 only. Nothing for Null, five characters or fewer, or a part that is no number.
struct Bytes {
    int byte1 = 0;
    int byte2 = 0;
};
std::optional<Bytes> parse(const QVariant &value);

} // namespace sv::keylock
