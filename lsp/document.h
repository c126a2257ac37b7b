// An open document: its text, held once, as the bytes the file holds, and
// where its lines start; edits apply to both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lsp/positions.h"
#include "tabcompilers/core.h"

namespace tabs::lsp {

class Document {
 public:
  Document(std::string uri, std::string text, std::int64_t version);

  const std::string& Uri() const { return uri_; }
  std::string_view Text() const { return text_; }
  const LineIndex& Lines() const { return lines_; }
  std::int64_t Version() const { return version_; }
  void SetVersion(std::int64_t version) { version_ = version; }
  // Counts every change, whatever versions the client sends: what the
  // caches of results are keyed on.
  std::uint64_t Revision() const { return revision_; }

  // The whole text replaced.
  void Replace(std::string text);
  // The text between two positions replaced; a range whose end comes
  // before its start is taken the other way round.
  void ReplaceRange(Position start, Position end, std::string_view text, Encoding encoding);

  PositionMapper Mapper(Encoding encoding) const { return PositionMapper(text_, lines_, encoding); }

 private:
  std::string uri_;
  std::string text_;
  LineIndex lines_;
  std::int64_t version_;
  std::uint64_t revision_ = 0;
};

// The program a document's name gives: items.* waretab, versions.*
// reltab (ASCII letters of any case, as the page takes them); none for
// other names.
std::optional<tabcompilers::Program> ProgramOfName(std::string_view uri);

// The program a first line "; program: NAME" names, if the text has one.
std::optional<tabcompilers::Program> ProgramOfFirstLine(std::string_view text);

}  // namespace tabs::lsp
