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
};

class VersionsCheck {
 public:
  explicit VersionsCheck(DiagnosticSink& diagnostics) : diagnostics_(diagnostics) {}

  // Hands each diagnostic on as it is found, in line order: those at a
  // section's own line before those of its entries.
  void Run(Text file_bytes) {
    SectionWalk walk(file_bytes);
    WarnPreamble(walk.Preamble(), diagnostics_);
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
        CheckRepeat(*section, !entries.empty(), first);
      }
    }
  }

 private:
  void Add(const DiagnosticKind& kind, Place place, std::string text) {
    diagnostics_.Add({&kind, place, std::move(text)});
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
      if (!TryParseInteger(entry->value)) address = {Address::State::kInvalid, entry->line, entry->value};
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
        Add(kRepeatedKey, entry.At(entry.key),
            "key " + QuotedExcerpt(entry.key) + " repeats the one at line " + std::to_string(firsts[*key]->line) +
                ": this line is never read");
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
        if (!TryParseInteger(entry.value)) {
          Add(kNotInteger, entry.At(entry.value),
              what() + " is not an integer text: " + std::to_string(kUnicodeDefault ? 1 : 0) + " is stored");
        }
        break;
      case KeyReading::kNumber:
        if (!TryParseInteger(entry.value)) {
          Add(kNotInteger, entry.At(entry.value),
              what() + " is not an integer text: " + std::to_string(kNumberDefault) + " is stored");
        }
        break;
    }
  }

  void WarnUnread(const WalkedEntry& entry) {
    std::string text = "key " + QuotedExcerpt(entry.key) + " is not one that reltab reads";
    if (const std::optional<Text> name = ClosestName(entry.key, kVersionKeyNames)) {
      text.append("; did you mean ").append(QuotedExcerpt(*name)).append("?");
    }
    Add(kUnknownKey, entry.At(entry.key), std::move(text));
  }

  // A section whose name came before: a run reads the keys of the first one
  // of that name, so it stops here too where that one has no valid VcrAdress.
  // Where it does, the section writes the first one's record again, which is
  // a likely mistake only when the section has lines of its own, never read:
  // the decompiler writes a repeat without any.
  void CheckRepeat(const WalkedSection& section, bool has_entries, std::size_t first) {
    const std::string subject = "section " + QuotedExcerpt(section.name) + " repeats the section at line " +
                                std::to_string(sections_[first].line);
    const Address& address = addresses_[first];
    switch (address.state) {
      case Address::State::kValid:
        if (has_entries) {
          Add(kRepeatedSection, section.At(section.name),
              subject + ": it reads that section's keys again, and its own lines are never read");
        }
        break;
      case Address::State::kMissing:
        Add(kInvalidRepeat, section.At(section.name), subject + " and reads its keys, which have no VcrAdress");
        break;
      case Address::State::kInvalid:
        Add(kInvalidRepeat, section.At(section.name),
            subject + " and reads its keys: VcrAdress " + QuotedExcerpt(address.text) + " at line " +
                std::to_string(address.line) + " is not an integer text");
        break;
    }
  }

  DiagnosticSink& diagnostics_;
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
