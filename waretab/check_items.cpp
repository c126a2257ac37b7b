#include "waretab/check_items.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/check/section_walk.h"
#include "common/text/names.h"
#include "common/text/text.h"
#include "waretab/check_entry.h"
#include "waretab/value_forms.h"

namespace tabs {

const DiagnosticKind kInvalidKey{"invalid-key", Severity::kError,
                                 "A key's characters 1-2 or 3-4 are not a hex pair, which stops a run."};
const DiagnosticKind kInvalidValue{
    "invalid-value", Severity::kError,
    "A value's digits, read a pair at a time from its end, are not hex pairs, which stops a run."};
const DiagnosticKind kRepeatedDefault{
    "repeated-default", Severity::kWarning,
    "A second section named Default is converted, with the keys of the first one, which is left out."};
const DiagnosticKind kSectionNumberWrap{"section-number-wrap", Severity::kWarning,
                                        "A section numbered 256 or more has records that store its number modulo 256."};
const DiagnosticKind kLongKey{"long-key", Severity::kWarning,
                              "A key has more than four characters, and only the first four are read."};
const DiagnosticKind kShortKey{"short-key", Severity::kWarning,
                               "A key has three characters, and its third makes the second byte alone."};
const DiagnosticKind kShortValue{"short-value", Severity::kWarning,
                                 "A value is too short for its section's form, and the whole of it is the name."};
const DiagnosticKind kFlagValue{"flag-value", Severity::kWarning,
                                "The flag character of a value is neither 0 nor 1, and the flag stored is 0."};

std::span<const DiagnosticKind* const> ItemsDiagnosticKinds() {
  static constexpr const DiagnosticKind* kKinds[] = {
      &kInvalidKey, &kInvalidRepeat,   &kInvalidValue,  &kEntryBeforeSection, &kFlagValue,
      &kLongKey,    &kRepeatedDefault, &kRepeatedKey,   &kRepeatedSection,    &kSectionNumberWrap,
      &kShortKey,   &kShortValue,      &kTruncatedText,
  };
  return kKinds;
}

namespace {

// Records hold the section number modulo this.
constexpr std::size_t kSectionNumbers = 256;

class ItemsCheck {
 public:
  std::vector<Diagnostic> Run(Text file_bytes) {
    SectionWalk walk(file_bytes);
    WarnPreamble(walk.Preamble(), diagnostics_);
    std::vector<WalkedEntry> entries;
    std::size_t number = 0;  // of the next section that is not left out
    while (const std::optional<WalkedSection> section = walk.Next(entries)) {
      const std::size_t index = sections_.size();
      sections_.push_back(*section);
      has_keys_.push_back(!entries.empty());
      const std::size_t first =
          section_names_.FirstOf(index, section->name, [this](std::size_t i) { return sections_[i].name; });
      if (!default_ && SameText(section->name, "Default")) {
        default_ = index;  // left out: its entries make no records
        continue;
      }
      const ValueForm form = FormOfSection(number);
      if (first == index) {
        CheckKeys(entries, form);
      } else {
        CheckRepeat(index, first, number, form);
      }
      // A section that the decompiler named by its number ("261 bare")
      // wraps on purpose: its number is what the records need.
      if (number >= kSectionNumbers && !wrap_warned_ && has_keys_[first] &&
          section->name != NumberedSectionName(number)) {
        WarnWrap(index, number);
      }
      ++number;
    }
    SortByLine(diagnostics_);
    return std::move(diagnostics_);
  }

 private:
  void Add(const DiagnosticKind& kind, Place place, std::string text) {
    diagnostics_.push_back({&kind, place, std::move(text)});
  }

  // The number of the first entry with the key of entry `i`. Asked for
  // each entry in order after key_names_.Clear().
  std::size_t FirstKey(const std::vector<WalkedEntry>& entries, std::size_t i) {
    return key_names_.FirstOf(i, entries[i].key, [&entries](std::size_t j) { return entries[j].key; });
  }

  // The keys of a section that is the first of its name, in `form`.
  void CheckKeys(const std::vector<WalkedEntry>& entries, ValueForm form) {
    key_names_.Clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const WalkedEntry& entry = entries[i];
      const std::size_t first = FirstKey(entries, i);
      if (first != i) {
        // Its record is written with the first one's value, and the same
        // key pairs: an error there is the first one's.
        Add(kRepeatedKey, entry.At(entry.key),
            "key " + QuotedExcerpt(entry.key) + " repeats the one at line " + std::to_string(entries[first].line) +
                ": its record takes that line's value, and this line's value is never read");
        continue;
      }
      const EntryName name{entry.key};
      if (std::optional<EntryError> error = KeyError(name)) {
        Add(kInvalidKey, entry.At(error->about), std::move(error->text));
      } else {
        WarnKey(entry, diagnostics_);
      }
      if (std::optional<EntryError> error = ValueError(entry.value, form, name)) {
        Add(kInvalidValue, entry.At(error->about), std::move(error->text));
      } else {
        WarnValue(entry, form, diagnostics_);
      }
    }
  }

  // A section whose name came before: a run lists the keys of the first one
  // of that name and reads their values, in this section's form. A later
  // "Default" is such a section, and the first one's keys are read then.
  void CheckRepeat(std::size_t index, std::size_t first, std::size_t number, ValueForm form) {
    const WalkedSection& section = sections_[index];
    const std::string at = " at line " + std::to_string(sections_[first].line);
    const std::string as = "section number " + std::to_string(number);
    const bool later_default = first == default_;
    std::string text = "section " + QuotedExcerpt(section.name);
    text += later_default ? " is not left out like the first section of that name" + at : " repeats the section" + at;
    if (const std::optional<std::string>& error = FirstFailure(first, form)) {
      text += later_default ? ", and converts that one's keys as " : " and converts its keys as ";
      Add(kInvalidRepeat, section.At(section.name), text + as + ": " + *error);
    } else {
      text += ": as " + as + " it converts ";
      text += later_default ? "that one's keys" : "that section's keys again";
      Add(later_default ? kRepeatedDefault : kRepeatedSection, section.At(section.name),
          text + ", and its own lines are never read");
    }
  }

  // The error at the first key of section `first` that stops a run in
  // `form`, if any. Worked out once for each section and the three ways a
  // form can fail (ten digits, four digits, the key's pairs only), so that
  // a section repeated many times is walked at most three times more.
  const std::optional<std::string>& FirstFailure(std::size_t first, ValueForm form) {
    const std::size_t way = form == ValueForm::kFiveByte ? 0 : form == ValueForm::kTwoByte ? 1 : 2;
    const auto [found, is_new] = failures_.try_emplace(first * 3 + way);
    if (!is_new) return found->second;
    EntriesOf(sections_[first], scratch_);
    key_names_.Clear();
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
      if (FirstKey(scratch_, i) != i) continue;  // reads as the first of its key
      const WalkedEntry& entry = scratch_[i];
      const EntryName name{entry.key, entry.line};
      std::optional<EntryError> error = KeyError(name);
      if (!error) error = ValueError(entry.value, form, name);
      if (error) {
        found->second = std::move(error->text);
        break;
      }
    }
    return found->second;
  }

  void WarnWrap(std::size_t index, std::size_t number) {
    wrap_warned_ = true;
    Add(kSectionNumberWrap, sections_[index].At(sections_[index].name),
        "section " + QuotedExcerpt(sections_[index].name) + " is section number " + std::to_string(number) +
            ": records hold the number modulo 256, so its records store " + std::to_string(number % kSectionNumbers) +
            ", and later sections' numbers wrap likewise");
  }

  std::vector<Diagnostic> diagnostics_;
  std::vector<WalkedSection> sections_;  // every section so far, in file order
  std::vector<bool> has_keys_;           // for each of them
  FirstNames section_names_;
  FirstNames key_names_;
  std::optional<std::size_t> default_;  // the section left out
  bool wrap_warned_ = false;
  std::unordered_map<std::size_t, std::optional<std::string>> failures_;
  std::vector<WalkedEntry> scratch_;
};

}  // namespace

std::vector<Diagnostic> CheckItems(std::string_view file_bytes) { return ItemsCheck().Run(file_bytes); }

}  // namespace tabs
