#include "db/statement_splitter.h"

#include <memory>

#include "db/splitter/scanner.h"
#include "sysutil/large_pages.h"

namespace db {

class StatementSplitter::Impl : public splitter::Scanner {
 public:
  using Scanner::Scanner;
};

StatementSplitter::StatementSplitter(std::string_view script) : impl_(std::make_unique<Impl>(script)) {}
StatementSplitter::~StatementSplitter() = default;
StatementSplitter::StatementSplitter(StatementSplitter&&) noexcept = default;
StatementSplitter& StatementSplitter::operator=(StatementSplitter&&) noexcept = default;

void StatementSplitter::setBackslashEscapes(bool on) { impl_->setBackslashEscapes(on); }
bool StatementSplitter::next(Statement& statement) { return impl_->next(statement); }

SplitScript splitStatements(std::string_view script) {
  StatementSplitter::Impl splitter(script);
  SplitScript result;
  result.statements.reserve(splitter.expectedStatements());
  sysutil::preferLargePages(result.statements.data(), result.statements.capacity() * sizeof(Statement));
  splitter.splitAll(result.statements);
  result.joinedTexts = splitter.takeJoinedTexts();
  return result;
}

}  // namespace db
