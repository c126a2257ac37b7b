// How the values of a section are read: the section's number among the
// kept sections selects the form.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ValueForm {
  FiveByte,  // name, separator, ten hex digits: Data[0]..Data[4]; Flag fixed
  Flag,      // name, separator, one flag character: Flag
  TwoByte,   // name, separator, four hex digits: Data[0], Data[1]; Flag 0
  Bare,      // the value is read but not used
};

constexpr ValueForm FormOfSection(std::size_t section_number) {
  if (section_number <= 2) return ValueForm::FiveByte;
  if (section_number == 5) return ValueForm::TwoByte;
  if (section_number <= 17) return ValueForm::Flag;
  return ValueForm::Bare;
}

// The Flag that the five-byte form sets: 0 in section 0, 1 in 1 and 2.
constexpr std::uint8_t FiveByteFlag(std::size_t section_number) { return section_number == 0 ? 0 : 1; }
