#include "waretab/waretab.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/check/section_walk.h"
#include "common/text/names.h"
#include "common/text/text.h"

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

// The check of one entry, judged as the conversion reads it: the key's two
// hex pairs, and the value in the form of its section.

// How the texts name an entry: "key '0A1F'", followed by " at line N" when
// they stand at another line than the entry's. Made only for a text that
// is given, since most entries give none.
struct EntryName {
  Text key;
  std::size_t other_line = 0;  // 0: none
  std::string Subject() const {
    std::string subject = "key " + QuotedExcerpt(key);
    if (other_line != 0) subject.append(" at line ").append(std::to_string(other_line));
    return subject;
  }
};

// An error's text, and the bytes of the entry it is about.
struct EntryError {
  std::string text;
  Text about;
};

// The form with the value layout it expects, as the check's messages name it.
const char* FormDescription(ValueForm form) {
  switch (form) {
    case ValueForm::kFiveByte:
      return "five-byte form (name, separator, ten hex digits)";
    case ValueForm::kFlag:
      return "flag form (name, separator, one flag character)";
    case ValueForm::kTwoByte:
      return "two-byte form (name, separator, four hex digits)";
    case ValueForm::kBare:
      return "bare form";
  }
  return "";
}

// The pair at `position`, when it is not hex.
std::optional<Text> BadPair(Text text, std::ptrdiff_t position) {
  const Text pair = PairAt(text, position);
  if (HexPairByte(pair)) return std::nullopt;
  return pair;
}

// What a diagnostic about the pair at `position` points at: the pair, or
// where the text ends before it (its start, for a position before it).
Text PairPlace(Text text, Text pair, std::ptrdiff_t position) {
  if (!pair.empty()) return pair;
  const auto at = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(position - 1, 0, std::ssize(text)));
  return text.substr(at, 0);
}

std::string NotAHexPair(Text pair) { return QuotedExcerpt("$" + std::string(pair)) + " is not a hex pair"; }

void Warn(const DiagnosticKind& kind, Place place, std::string text, DiagnosticSink& diagnostics,
          Rare<Fix> fix = {}) {
  diagnostics.Add({&kind, place, std::move(text), {}, std::move(fix)});
}

// The error that stops a run at this key, naming its first pair that is not
// hex (characters 1-2 before 3-4), or nothing when both pairs are hex.
std::optional<EntryError> KeyError(const EntryName& entry) {
  const Text key = entry.key;
  for (const std::ptrdiff_t position : {1, 3}) {
    if (const std::optional<Text> pair = BadPair(key, position)) {
      return EntryError{
          entry.Subject() + " is not valid (its characters 1-2 and 3-4 are hex pairs): " + NotAHexPair(*pair),
          PairPlace(key, *pair, position)};
    }
  }
  return std::nullopt;
}

// The error that stops a run at this value in `form`, naming its first pair
// that is not hex in the order the conversion reads them (the last pair
// first), or nothing.
std::optional<EntryError> ValueError(Text value, ValueForm form, const EntryName& entry) {
  // The form's field is read from the end backwards, a pair at a time.
  const auto length = static_cast<std::ptrdiff_t>(value.size());
  const auto pairs = static_cast<std::ptrdiff_t>(form == ValueForm::kFlag ? 0 : FieldWidth(form) / 2);
  for (std::ptrdiff_t k = 0; k < pairs; ++k) {
    if (const std::optional<Text> pair = BadPair(value, length - 1 - 2 * k)) {
      return EntryError{entry.Subject() + ": value " + QuotedExcerpt(value) + " is not valid for the " +
                            FormDescription(form) + ": " + NotAHexPair(*pair),
                        PairPlace(value, *pair, length - 1 - 2 * k)};
    }
  }
  return std::nullopt;
}

// Warnings for a key without error: characters after the fourth, which are
// ignored, or only three, the last one making the second byte alone. The
// decompiler's suffix of a repeated key ("_2", "_3", ... after exactly four
// characters) is no warning: it keeps the repeats apart on purpose.
void WarnKey(const WalkedEntry& walked, DiagnosticSink& diagnostics) {
  const Text key = walked.key;
  const EntryName entry{key};
  // The decompiler's "_2", "_3", ... keep a repeated key apart on purpose.
  if (key.size() > 4 && !IsRepeatSuffix(key.substr(4), kRepeatedKeyMark)) {
    Warn(kLongKey, walked.At(key),
         entry.Subject() + " is longer than 4 characters: only " + QuotedExcerpt(key.substr(0, 4)) + " is read",
         diagnostics);
  } else if (key.size() == 3) {
    Warn(kShortKey, walked.At(key),
         entry.Subject() + " has 3 characters: its second byte is read from " + QuotedExcerpt(key.substr(2)) + " alone",
         diagnostics);
  }
}

// The first section number whose values no later section can read in a
// form that reads a flag character as a hex digit: a section repeated at
// number 5 reads the values of one at 3 or 4 in the two-byte form.
constexpr std::size_t kFlagOnlySections = 6;

// Warnings for a value without error in `form`: shorter than the form, a
// flag character other than 0 or 1, a name that the record cuts short.
// `number` is the section's.
void WarnValue(const WalkedEntry& walked, ValueForm form, std::size_t number, DiagnosticSink& diagnostics) {
  if (form == ValueForm::kBare) return;
  const Text value = walked.value;
  const EntryName entry{walked.key};
  const std::size_t width = FieldWidth(form);
  if (value.size() < width + 1) {
    Warn(kShortValue, walked.At(value),
         entry.Subject() + ": value " + QuotedExcerpt(value) + " is shorter than the " + FormDescription(form) +
             ", which needs at least " + std::to_string(width + 1) + " characters: the whole value is the name",
         diagnostics);
    return;
  }
  if (form == ValueForm::kFlag && value.back() != '0' && value.back() != '1') {
    const Text flag = value.substr(value.size() - 1);
    // '0' keeps the record's bytes, unless a later section may read the
    // character as a hex digit.
    Rare<Fix> fix;
    if (number >= kFlagOnlySections && diagnostics.TakesRelated()) {
      fix = Fix{"Replace the flag character " + QuotedExcerpt(flag) + " with '0', the flag stored", walked.At(flag),
                "0"};
    }
    Warn(kFlagValue, walked.At(flag),
         entry.Subject() + ": the flag character " + QuotedExcerpt(flag) + " of value " + QuotedExcerpt(value) +
             " is neither '0' nor '1': Flag is 0",
         diagnostics, std::move(fix));
  }
  const Text name = NameBefore(value, width);
  if (name.size() <= kItemNameCapacity) return;  // the common case: no text to make
  if (std::optional<std::string> cut = CutWarning(entry.Subject() + ": name", name, kItemNameCapacity)) {
    Warn(kTruncatedText, walked.At(name), std::move(*cut), diagnostics);
  }
}

// Records hold the section number modulo this.
constexpr std::size_t kSectionNumbers = 256;

class ItemsCheck {
 public:
  explicit ItemsCheck(DiagnosticSink& diagnostics) : diagnostics_(diagnostics), related_(diagnostics.TakesRelated()) {}

  // Hands each diagnostic on as it is found, in line order: those at a
  // section's own line before those of its entries.
  void Run(Text file_bytes) {
    SectionWalk walk(file_bytes);
    end_ = walk.End();
    WarnPreamble(walk.Preamble(), end_, diagnostics_);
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
      if (first != index) CheckRepeat(index, first, number, form, entries);
      // A section that the decompiler named by its number ("261 bare")
      // wraps on purpose: its number is what the records need.
      if (number >= kSectionNumbers && !wrap_warned_ && has_keys_[first] &&
          section->name != NumberedSectionName(number)) {
        WarnWrap(index, number);
      }
      if (first == index) CheckKeys(entries, form, number);
      ++number;
    }
  }

 private:
  void Add(const DiagnosticKind& kind, Place place, std::string text, Rare<RelatedPlace> related = {},
           Rare<Fix> fix = {}) {
    diagnostics_.Add({&kind, place, std::move(text), std::move(related), std::move(fix)});
  }

  // The number of the first entry with the key of entry `i`. Asked for
  // each entry in order after key_names_.Clear().
  std::size_t FirstKey(const std::vector<WalkedEntry>& entries, std::size_t i) {
    return key_names_.FirstOf(i, entries[i].key, [&entries](std::size_t j) { return entries[j].key; });
  }

  // The keys of a section that is the first of its name, in `form`.
  void CheckKeys(const std::vector<WalkedEntry>& entries, ValueForm form, std::size_t number) {
    key_names_.Clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const WalkedEntry& entry = entries[i];
      const std::size_t first = FirstKey(entries, i);
      if (first != i) {
        // Its record is written with the first one's value, and the same
        // key pairs: an error there is the first one's. No fix: removing
        // the line would remove its record.
        const WalkedEntry& repeated = entries[first];
        Add(kRepeatedKey, entry.At(entry.key),
            "key " + QuotedExcerpt(entry.key) + " repeats the one at line " + std::to_string(repeated.line) +
                ": its record takes that line's value, and this line's value is never read",
            related_ ? RelatedPlace{repeated.At(repeated.key),
                                    "the first key " + QuotedExcerpt(repeated.key) + " of the section"}
                     : Rare<RelatedPlace>());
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
        WarnValue(entry, form, number, diagnostics_);
      }
    }
  }

  // A section whose name came before: a run lists the keys of the first one
  // of that name and reads their values, in this section's form. A later
  // "Default" is such a section, and the first one's keys are read then.
  void CheckRepeat(std::size_t index, std::size_t first, std::size_t number, ValueForm form,
                   const std::vector<WalkedEntry>& entries) {
    const WalkedSection& section = sections_[index];
    const WalkedSection& repeated = sections_[first];
    const std::string at = " at line " + std::to_string(sections_[first].line);
    const std::string as = "section number " + std::to_string(number);
    const bool later_default = first == default_;
    std::string text = "section " + QuotedExcerpt(section.name);
    text += later_default ? " is not left out like the first section of that name" + at : " repeats the section" + at;
    if (const std::optional<Failure>& failure = FirstFailure(first, form)) {
      text += later_default ? ", and converts that one's keys as " : " and converts its keys as ";
      Add(kInvalidRepeat, section.At(section.name), text + as + ": " + failure->text,
          related_ ? RelatedPlace{failure->place, "the first entry of section " + QuotedExcerpt(repeated.name) +
                                                      " that stops the run as " + as}
                   : Rare<RelatedPlace>());
    } else {
      text += ": as " + as + " it converts ";
      text += later_default ? "that one's keys" : "that section's keys again";
      Rare<Fix> fix;
      Rare<RelatedPlace> related;
      if (related_) {
        related = RelatedPlace{repeated.At(repeated.name),
                               "the first section " + QuotedExcerpt(repeated.name) +
                                   (later_default ? ", which is left out and whose keys are read"
                                                  : ", whose keys are read")};
      }
      if (related_ && !entries.empty()) {
        fix = Removal("Remove the lines of this section, which are never read",
                      WholeLines(entries.front(), entries.back(), end_));
      }
      Add(later_default ? kRepeatedDefault : kRepeatedSection, section.At(section.name),
          text + ", and its own lines are never read", std::move(related), std::move(fix));
    }
  }

  // An error that stops a run, and the bytes of the entry it is about.
  struct Failure {
    std::string text;
    Place place;
  };

  // The error at the first key of section `first` that stops a run in
  // `form`, if any. Worked out once for each section and the three ways a
  // form can fail (ten digits, four digits, the key's pairs only), so that
  // a section repeated many times is walked at most three times more.
  const std::optional<Failure>& FirstFailure(std::size_t first, ValueForm form) {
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
        found->second = Failure{std::move(error->text), entry.At(error->about)};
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

  DiagnosticSink& diagnostics_;
  bool related_;               // whether the sink takes related places and fixes
  const char* end_ = nullptr;  // of the file
  std::vector<WalkedSection> sections_;  // every section so far, in file order
  std::vector<bool> has_keys_;           // for each of them
  FirstNames section_names_;
  FirstNames key_names_;
  std::optional<std::size_t> default_;  // the section left out
  bool wrap_warned_ = false;
  std::unordered_map<std::size_t, std::optional<Failure>> failures_;
  std::vector<WalkedEntry> scratch_;
};

}  // namespace

void CheckItems(std::string_view file_bytes, DiagnosticSink& sink) { ItemsCheck(sink).Run(file_bytes); }

std::vector<Diagnostic> CheckItems(std::string_view file_bytes) {
  DiagnosticList list;
  CheckItems(file_bytes, list);
  return std::move(list.diagnostics);
}

}  // namespace tabs
