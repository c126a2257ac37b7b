#include "reltab/reltab.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/check/section_walk.h"
#include "common/text/names.h"
#include "common/text/parse_integer.h"
#include "common/text/text.h"

namespace tabs {

const DiagnosticKind kMissingVcrAdress{"missing-vcradress", Severity::kError,
                                       "A section has no VcrAdress, which every section needs, and a run stops."};
const DiagnosticKind kInvalidVcrAdress{"invalid-vcradress", Severity::kError,
                                       "A VcrAdress is not an integer text, and a run stops."};
const DiagnosticKind kUnknownKey{"unknown-key", Severity::kWarning,
                                 "A key is none of the seven that reltab reads, and it is never read."};
const DiagnosticKind kNotInteger{"not-integer", Severity::kWarning,
                                 "A unicode, soad or moad value is not an integer text, and its default is stored."};

std::span<const DiagnosticKind* const> VersionsDiagnosticKinds() {
  static constexpr const DiagnosticKind* kKinds[] = {
      &kInvalidRepeat, &kInvalidVcrAdress, &kMissingVcrAdress, &kEntryBeforeSection, &kNotInteger,
      &kRepeatedKey,   &kRepeatedSection,  &kTruncatedText,    &kUnknownKey,
  };
  return kKinds;
}

namespace {

// A name that the decompiler lengthened: the 255 stored characters and its
// "~2", "~3", ..., which keep apart sections whose stored names are the same
// (decompile_versions.cpp). Only the stored characters matter to a run.
bool IsLengthenedName(Text name) {
  return name.size() > kVersionTextCapacity && IsRepeatSuffix(name.substr(kVersionTextCapacity), kCutNameMark);
}

std::optional<VersionKey> KnownKey(Text key) {
  for (std::size_t k = 0; k < kVersionKeys; ++k) {
    if (SameText(key, kVersionKeyNames[k])) return static_cast<VersionKey>(k);
  }
  return std::nullopt;
}

// What a run finds for VcrAdress in a section: nothing, a text that is no
// integer text (either stops the run), or a number.
struct Address {
  enum class State : unsigned char { kValid, kMissing, kInvalid } state = State::kValid;
  std::size_t line = 0;  // of the entry, for an invalid one
  Text text;
  Place place;  // of its value
};

class VersionsCheck {
 public:
  explicit VersionsCheck(DiagnosticSink& diagnostics)
      : diagnostics_(diagnostics), related_(diagnostics.TakesRelated()) {}

  // Hands each diagnostic on as it is found, in line order: those at a
  // section's own line before those of its entries.
  void Run(Text file_bytes) {
    SectionWalk walk(file_bytes);
    end_ = walk.End();
    WarnPreamble(walk.Preamble(), end_, diagnostics_);
    std::vector<WalkedEntry> entries;
    while (const std::optional<WalkedSection> section = walk.Next(entries)) {
      const std::size_t index = sections_.size();
      sections_.push_back(*section);
      addresses_.emplace_back();
      const std::size_t first =
          section_names_.FirstOf(index, section->name, [this](std::size_t i) { return sections_[i].name; });
      if (first == index) {
        CheckSection(*section, entries);
      } else {
        CheckRepeat(*section, entries, first);
      }
    }
  }

 private:
  void Add(const DiagnosticKind& kind, Place place, std::string text, Rare<RelatedPlace> related = {},
           Rare<Fix> fix = {}) {
    diagnostics_.Add({&kind, place, std::move(text), std::move(related), std::move(fix)});
  }

  // A section that is the first of its name: its own keys are read. What
  // is said of the section's own line comes before what is said of its
  // entries, so the entries a run reads are found first.
  void CheckSection(const WalkedSection& section, const std::vector<WalkedEntry>& entries) {
    std::array<const WalkedEntry*, kVersionKeys> firsts{};  // the entry a run reads for each key
    keys_.clear();
    for (const WalkedEntry& entry : entries) {
      keys_.push_back(KnownKey(entry.key));
      if (keys_.back() && firsts[*keys_.back()] == nullptr) firsts[*keys_.back()] = &entry;
    }
    if (!IsLengthenedName(section.name)) {
      if (std::optional<std::string> cut = CutWarning("section name", section.name, kVersionTextCapacity)) {
        Add(kTruncatedText, section.At(section.name), std::move(*cut));
      }
    }
    Address& address = addresses_.back();
    if (const WalkedEntry* entry = firsts[kVcrAdress]) {
      if (!TryParseInteger(entry->value)) {
        address = {Address::State::kInvalid, entry->line, entry->value, entry->At(entry->value)};
      }
    } else {
      address.state = Address::State::kMissing;
      Add(kMissingVcrAdress, section.At(section.name),
          "section " + QuotedExcerpt(section.name) + " has no VcrAdress, which every section needs (an integer text)");
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const WalkedEntry& entry = entries[i];
      const std::optional<VersionKey> key = keys_[i];
      if (!key) {
        WarnUnread(entry);
      } else if (firsts[*key] != &entry) {
        const WalkedEntry& first = *firsts[*key];
        std::string text = "key " + QuotedExcerpt(entry.key) + " repeats the one at line " +
                           std::to_string(first.line) + ": this line is never read";
        if (!related_) {
          Add(kRepeatedKey, entry.At(entry.key), std::move(text));
          continue;
        }
        Add(kRepeatedKey, entry.At(entry.key), std::move(text),
            RelatedPlace{first.At(first.key), "the first key " + QuotedExcerpt(first.key) + " of the section"},
            Removal("Remove this line, which is never read", WholeLine(entry, end_)));
      } else {
        CheckValue(*key, entry);
      }
    }
  }

  void CheckValue(VersionKey key, const WalkedEntry& entry) {
    // Most values are fine: the text is made only for one that is not.
    const Text name = kVersionKeyNames[key];
    const auto what = [&] { return std::string(name) + " " + QuotedExcerpt(entry.value); };
    switch (ReadingOf(key)) {
      case KeyReading::kText:
        if (std::optional<std::string> cut = CutWarning(name, entry.value, kVersionTextCapacity)) {
          Add(kTruncatedText, entry.At(entry.value), std::move(*cut));
        }
        break;
      case KeyReading::kAddress:
        if (!TryParseInteger(entry.value)) {
          Add(kInvalidVcrAdress, entry.At(entry.value), what() + " is not an integer text");
        }
        break;
      case KeyReading::kFlag:
        if (!TryParseInteger(entry.value)) WarnNotInteger(entry, what(), std::to_string(kUnicodeDefault ? 1 : 0));
        break;
      case KeyReading::kNumber:
        if (!TryParseInteger(entry.value)) WarnNotInteger(entry, what(), std::to_string(kNumberDefault));
        break;
    }
  }

  // A value that is no integer text, `what` as the text names it: the fix
  // writes the number stored in its place.
  void WarnNotInteger(const WalkedEntry& entry, const std::string& what, std::string stored) {
    if (!related_) {
      Add(kNotInteger, entry.At(entry.value), what + " is not an integer text: " + stored + " is stored");
      return;
    }
    std::string title = entry.value.empty() ? "Write '" + stored + "', the value stored"
                                            : "Replace " + QuotedExcerpt(entry.value) + " with '" + stored +
                                                  "', the value stored";
    std::string text = what + " is not an integer text: " + stored + " is stored";
    Add(kNotInteger, entry.At(entry.value), std::move(text), {},
        Fix{std::move(title), entry.At(entry.value), std::move(stored)});
  }

  void WarnUnread(const WalkedEntry& entry) {
    std::string text = "key " + QuotedExcerpt(entry.key) + " is not one that reltab reads";
    Rare<Fix> fix;
    if (const std::optional<Text> name = ClosestName(entry.key, kVersionKeyNames)) {
      text.append("; did you mean ").append(QuotedExcerpt(*name)).append("?");
      if (related_) fix = Fix{"Replace " + QuotedExcerpt(entry.key) + " with " + QuotedExcerpt(*name), entry.At(entry.key),
                std::string(*name)};
    }
    Add(kUnknownKey, entry.At(entry.key), std::move(text), {}, std::move(fix));
  }

  // A section whose name came before: a run reads the keys of the first one
  // of that name, so it stops here too where that one has no valid VcrAdress.
  // Where it does, the section writes the first one's record again, which is
  // a likely mistake only when the section has lines of its own, never read:
  // the decompiler writes a repeat without any.
  void CheckRepeat(const WalkedSection& section, const std::vector<WalkedEntry>& entries, std::size_t first) {
    const WalkedSection& repeated = sections_[first];
    const std::string subject =
        "section " + QuotedExcerpt(section.name) + " repeats the section at line " + std::to_string(repeated.line);
    const Address& address = addresses_[first];
    const auto first_section = [&](const char* what) -> Rare<RelatedPlace> {
      if (!related_) return {};
      return RelatedPlace{repeated.At(repeated.name), "the first section " + QuotedExcerpt(repeated.name) + what};
    };
    switch (address.state) {
      case Address::State::kValid:
        if (!entries.empty()) {
          Add(kRepeatedSection, section.At(section.name),
              subject + ": it reads that section's keys again, and its own lines are never read",
              first_section(", whose keys are read"),
              related_ ? Removal("Remove the lines of this section, which are never read",
                                 WholeLines(entries.front(), entries.back(), end_))
                       : Rare<Fix>());
        }
        break;
      case Address::State::kMissing:
        Add(kInvalidRepeat, section.At(section.name), subject + " and reads its keys, which have no VcrAdress",
            first_section(", which has no VcrAdress"));
        break;
      case Address::State::kInvalid:
        Add(kInvalidRepeat, section.At(section.name),
            subject + " and reads its keys: VcrAdress " + QuotedExcerpt(address.text) + " at line " +
                std::to_string(address.line) + " is not an integer text",
            related_ ? RelatedPlace{address.place, "the VcrAdress that is not an integer text"}
                     : Rare<RelatedPlace>());
        break;
    }
  }

  DiagnosticSink& diagnostics_;
  bool related_;               // whether the sink takes related places and fixes
  const char* end_ = nullptr;  // of the file
  std::vector<WalkedSection> sections_;  // every section so far, in file order
  std::vector<Address> addresses_;       // for each of them; set for the first of each name
  FirstNames section_names_;
  std::vector<std::optional<VersionKey>> keys_;  // of the section's entries, for CheckSection
};

}  // namespace

void CheckVersions(std::string_view file_bytes, DiagnosticSink& sink) { VersionsCheck(sink).Run(file_bytes); }

std::vector<Diagnostic> CheckVersions(std::string_view file_bytes) {
  DiagnosticList list;
  CheckVersions(file_bytes, list);
  return std::move(list.diagnostics);
}

}  // namespace tabs
